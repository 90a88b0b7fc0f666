# What `cmake --install` puts in place, and the packages CPack makes of it:
# a Debian package on Linux (the program, its manual page, copyright and
# changelog), a zip with personale.exe, the README and the licence on
# Windows.

include(GNUInstallDirs)

if(WIN32)
  install(TARGETS personale RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS personale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual page and the changelog, compressed without a name or a time
  # in their header so that the same page always gives the same bytes; as
  # they are where there is no gzip (the program needs nothing but a
  # compiler and CMake).
  find_program(PERSONALE_GZIP gzip)
  function(personale_documento sorgente destinazione bersaglio)
    get_filename_component(nome ${sorgente} NAME)
    if(NOT PERSONALE_GZIP)
      install(FILES ${sorgente} DESTINATION ${destinazione})
      return()
    endif()
    set(copia ${CMAKE_CURRENT_BINARY_DIR}/${nome})
    add_custom_command(
      OUTPUT ${copia}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${sorgente} ${copia}
      COMMAND ${PERSONALE_GZIP} -9nf ${copia}
      DEPENDS ${sorgente}
      VERBATIM)
    add_custom_target(${bersaglio} ALL DEPENDS ${copia}.gz)
    install(FILES ${copia}.gz DESTINATION ${destinazione})
  endfunction()
  personale_documento(pacchetto/personale.1 ${CMAKE_INSTALL_MANDIR}/man1 pagina_manuale)
  personale_documento(pacchetto/changelog ${CMAKE_INSTALL_DOCDIR} changelog_compresso)
  install(FILES pacchetto/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sviluppatori di personale <personale@example.org>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "personnel data of one working group, from a single-key console menu")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "personale keeps the data of one manager and of at most five employees
of the manager's group for the length of one run. Every field is typed in
at the console and checked as soon as it is read: text fields are single
words of at most 30 bytes, the age takes digits only, the salary digits
and dots only. A single key chooses from the menu, and the program keeps
the order of work: the manager first and only once, then the employees
and the display. All of its text is in Italian.")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Sviluppatori di personale")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
