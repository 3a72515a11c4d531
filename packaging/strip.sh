#!/bin/sh
# The strip of the Debian packages (scripts/package.sh makes it CMAKE_STRIP, which CPack runs on
# every installed program and library), as Debian's own packaging tools strip: the symbols, and
# the sections .comment (the compiler's version) and .note that no one reads at run time.
# Libraries keep the symbols that their dynamic linking needs (--strip-unneeded).
#   strip.sh FILE
set -e
case "$1" in
  *.so | *.so.*) exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$1" ;;
  *) exec strip --remove-section=.comment --remove-section=.note "$1" ;;
esac
