# Where an installed Tavrilog keeps its parts, after GNUInstallDirs.
#
# Driver libraries go to ${CMAKE_INSTALL_LIBDIR}/tavrilog/drivers, the help pages and the language
# files to ${CMAKE_INSTALL_DATADIR}/tavrilog. The program finds both from the folder of its own
# executable, through the relative paths below, so an installed tree that is moved elsewhere
# still works.

set(TAVRI_DOSSIER_PILOTES ${CMAKE_INSTALL_LIBDIR}/tavrilog/drivers)
set(TAVRI_DOSSIER_DONNEES ${CMAKE_INSTALL_DATADIR}/tavrilog)

# From the programs' folder to the drivers' and to the data's, as the program looks them up.
file(RELATIVE_PATH TAVRI_BIN_VERS_PILOTES ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/tavrilog/drivers)
file(RELATIVE_PATH TAVRI_BIN_VERS_DONNEES ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tavrilog)

# Everything installed without a component of its own belongs to the main package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programme)

# What the scripts build without the test suite: every driver library (tavri_pilotes, with which
# scripts/run.sh builds the program) and everything installed (tavri_livrables: the programs, the
# drivers, the man pages..., for the installation tests of scripts/check.sh).
add_custom_target(tavri_pilotes)
add_custom_target(tavri_livrables)
add_dependencies(tavri_livrables tavri_pilotes)

# tavri_installe_pilote(target [COMPONENT name])
# Installs a driver library (a MODULE target) into the drivers folder. By default it goes to the
# "instruments" component, the second package, which the main package only recommends: a driver
# that links an instrument library (libsigrok...) must not make the program depend on it. The
# sample driver, which links nothing, goes to the main package with COMPONENT programme.
function(tavri_installe_pilote target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "COMPONENT" "")
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT instruments)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${TAVRI_DOSSIER_PILOTES}
          COMPONENT ${ARG_COMPONENT})
  add_dependencies(tavri_pilotes ${target})
  # Every package carries its own copyright, changelog and lintian overrides: packaging/ installs
  # them for each component named here.
  set_property(GLOBAL APPEND PROPERTY tavri_composants_pilotes ${ARG_COMPONENT})
endfunction()
