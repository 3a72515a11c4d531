# tavri_pilote(target map source...): a driver library, the one recipe of them all. A MODULE the
# program loads by file name (no "lib" prefix, ".so"), compiled with hidden visibility, exporting
# exactly the names its version script `map` lists, with every symbol resolved when it is linked
# (-z defs: a missing one fails the build, not the program's dlopen), and the project's warnings.
function(tavri_pilote cible carte)
  add_library(${cible} MODULE ${ARGN} ${carte})
  set_target_properties(${cible} PROPERTIES PREFIX "" SUFFIX ".so" C_VISIBILITY_PRESET hidden
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${carte})
  target_link_options(${cible} PRIVATE -Wl,--version-script=${carte} -Wl,-z,defs)
  tavri_options(${cible})
endfunction()
