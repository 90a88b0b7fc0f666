# What `cmake --install` puts in place, and the packages CPack makes of it:
# a Debian package on Linux (the program, its manual page, copyright and
# changelog), a zip with personale.exe and the README on Windows.

include(GNUInstallDirs)

if(WIN32)
  install(TARGETS personale RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS personale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual page, compressed without a name or a time in its header so
  # that the same page always gives the same bytes.
  find_program(PERSONALE_GZIP gzip REQUIRED)
  set(pagina ${CMAKE_CURRENT_BINARY_DIR}/personale.1)
  add_custom_command(
    OUTPUT ${pagina}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/pacchetto/personale.1 ${pagina}
    COMMAND ${PERSONALE_GZIP} -9nf ${pagina}
    DEPENDS pacchetto/personale.1
    VERBATIM)
  add_custom_target(pagina_manuale ALL DEPENDS ${pagina}.gz)
  install(FILES ${pagina}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(cambiamenti ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  add_custom_command(
    OUTPUT ${cambiamenti}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/pacchetto/changelog
            ${cambiamenti}
    COMMAND ${PERSONALE_GZIP} -9nf ${cambiamenti}
    DEPENDS pacchetto/changelog
    VERBATIM)
  add_custom_target(changelog_compresso ALL DEPENDS ${cambiamenti}.gz)
  install(FILES pacchetto/copyright ${cambiamenti}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
