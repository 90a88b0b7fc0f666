# The tests' terminal screen (tests/e2e/schermo.cpp), a library built once
# for every test that reads a screen: rendered by libvterm where it is
# installed (Debian: libvterm-dev), by a small model elsewhere;
# PERSONALE_CON_VTERM says which.
if(NOT CMAKE_CROSSCOMPILING)
  find_path(VTERM_INCLUDE vterm.h)
  find_library(VTERM_LIBRARY vterm)
endif()
if(VTERM_INCLUDE AND VTERM_LIBRARY)
  set(PERSONALE_CON_VTERM TRUE)
else()
  set(PERSONALE_CON_VTERM FALSE)
endif()

if(NOT TARGET schermo)
  add_library(schermo STATIC ${PROJECT_SOURCE_DIR}/tests/e2e/schermo.cpp)
  target_include_directories(schermo PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(schermo PUBLIC testo)
  if(PERSONALE_CON_VTERM)
    # Public: the screen's layout, and what the tests may expect of it.
    target_compile_definitions(schermo PUBLIC PERSONALE_VTERM)
    target_include_directories(schermo PRIVATE ${VTERM_INCLUDE})
    target_link_libraries(schermo PRIVATE ${VTERM_LIBRARY})
  endif()
endif()
