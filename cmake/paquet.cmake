# The Debian packages, `cpack -G DEB` in the build folder (scripts/package.sh). Included last, once
# every install rule of the project is known. The main package holds the program; the instrument
# drivers, whose libraries (libsigrok...) the program never needs, go to a second package that the
# main one only recommends. Dependencies come from the binaries (dpkg-shlibdeps).

# Every component is a package of its own, even while the main one is the only one.
get_cmake_property(composants COMPONENTS)
list(REMOVE_ITEM composants Unspecified)
set(CPACK_COMPONENTS_ALL ${composants})
set(CPACK_PACKAGE_NAME tavrilog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrilog")
set(CPACK_PACKAGE_CONTACT "Tavrilog <contact@tavrilog.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packed programs and libraries are stripped (scripts/package.sh makes packaging/strip.sh the
# strip command, which also drops the sections .comment and .note); no debug symbols are packed.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrilog.org")
set(CPACK_DEBIAN_PROGRAMME_PACKAGE_NAME tavrilog)
# xdg-open shows the help pages; Qt's translations put its own buttons and file choosers in the
# user's language.
set(CPACK_DEBIAN_PROGRAMME_PACKAGE_RECOMMENDS "tavrilog-instruments, xdg-utils, qt6-translations-l10n")
# Each description's first line is its package's synopsis (no shared summary is set, so CPack
# prepends none), in Debian's style: no leading article, no final full stop. A description ends
# with a line break: CPack strips the blanks of the last line, which would undo an indented one.
set(CPACK_DEBIAN_PROGRAMME_DESCRIPTION
    "data acquisition through driver libraries, with live values and charts
Tavrilog reads up to three measuring devices through driver libraries that
the user picks as files, turns their raw values into physical ones with
expressions, shows them live, records timed series into charts and a log
file, exports tables and pictures, drives analog and binary outputs and
opens data files of columns (.csv, .tab, .txt).

This package holds the program, tavrilog-ouvre (which opens data files from
the desktop), the command-line companion tavrilog-cli, the sample driver
pcprobe.so, which serves values of the computer itself, and the header and
pkg-config file for writing drivers.")
set(CPACK_DEBIAN_INSTRUMENTS_PACKAGE_NAME tavrilog-instruments)
set(CPACK_DEBIAN_INSTRUMENTS_PACKAGE_DEPENDS
    "tavrilog (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_DEBIAN_INSTRUMENTS_DESCRIPTION
    "instrument drivers for Tavrilog: libsigrok devices and serial boards
Tavrilog reads measuring devices through driver libraries. This package
adds drivers for real instruments, installed beside the sample driver in
Tavrilog's drivers folder:
 - sigrokprobe.so serves the analog channels of every instrument that
   libsigrok knows: multimeters, power supplies, scales, thermometers,
   sound-level meters, data loggers and oscilloscopes;
 - serialprobe.so reads boards and instruments that print their readings
   as text lines on a serial port, and writes outputs back as lines.
")
include(CPack)
