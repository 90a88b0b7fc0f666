# The tests' terminal screen (tests/e2e/schermo.cpp), rendered by libvterm
# where it is installed (Debian: libvterm-dev), by a small model elsewhere.
if(NOT CMAKE_CROSSCOMPILING)
  find_path(VTERM_INCLUDE vterm.h)
  find_library(VTERM_LIBRARY vterm)
endif()
if(VTERM_INCLUDE AND VTERM_LIBRARY)
  set(PERSONALE_CON_VTERM TRUE)
else()
  set(PERSONALE_CON_VTERM FALSE)
  message(STATUS "Screens rendered by the tests' own model: libvterm not found (Debian libvterm-dev)")
endif()

# Renders `bersaglio`'s screens with libvterm, where it was found.
function(con_vterm bersaglio)
  if(PERSONALE_CON_VTERM)
    target_compile_definitions(${bersaglio} PRIVATE PERSONALE_VTERM)
    target_include_directories(${bersaglio} PRIVATE ${VTERM_INCLUDE} ${PROJECT_SOURCE_DIR})
    target_link_libraries(${bersaglio} PRIVATE testo ${VTERM_LIBRARY})
  endif()
endfunction()
