# Installation, and the Debian package made from it (cpack -G DEB). A game goes to games/ under
# the prefix (/usr/games in the package), its manual page to section 6.
set(QUELLBRAND_GAMES_DIR games)
set(PACKAGING_DIR "${CMAKE_CURRENT_BINARY_DIR}/packaging")
find_program(GZIP gzip REQUIRED)

# The changelog's newest entry names the version being built.
file(STRINGS packaging/changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quellbrand \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in has no entry for version ${PROJECT_VERSION} on top")
endif()

# The manual page names the data folders, which bear the identifier of the configuration.
file(READ "${CMAKE_CURRENT_BINARY_DIR}/config/quellbrand.json" configuration)
string(JSON QUELLBRAND_IDENTIFIER GET "${configuration}" identifier)
configure_file(packaging/quellbrand.6.in "${PACKAGING_DIR}/quellbrand.6" @ONLY)
configure_file(packaging/changelog.in "${PACKAGING_DIR}/changelog" @ONLY)
configure_file(packaging/copyright.in "${PACKAGING_DIR}/copyright" @ONLY)
# Compressed the way Debian does (-n: no name or time stamp, so the same input packs the same).
foreach(name quellbrand.6 changelog)
  add_custom_command(
    OUTPUT "${PACKAGING_DIR}/${name}.gz"
    COMMAND "${GZIP}" -9nkf "${PACKAGING_DIR}/${name}"
    DEPENDS "${PACKAGING_DIR}/${name}"
    VERBATIM)
endforeach()
add_custom_target(packaging_files ALL
  DEPENDS "${PACKAGING_DIR}/quellbrand.6.gz" "${PACKAGING_DIR}/changelog.gz")

install(TARGETS quellbrand RUNTIME DESTINATION ${QUELLBRAND_GAMES_DIR})
# A stripped install (cpack, cmake --install --strip) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUELLBRAND_GAMES_DIR}/quellbrand\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# games/ is not on every PATH (root's has none), so the desktop entry names the program in full,
# under the prefix it is installed to.
install(CODE "
  set(QUELLBRAND_GAME \"\${CMAKE_INSTALL_PREFIX}/${QUELLBRAND_GAMES_DIR}/quellbrand\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/quellbrand.desktop.in\"
                 \"${PACKAGING_DIR}/quellbrand.desktop\" @ONLY)
  file(INSTALL \"${PACKAGING_DIR}/quellbrand.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")
install(FILES icons/32x32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME quellbrand.png)
install(FILES icons/128x128.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
        RENAME quellbrand.png)
install(FILES icons/128x128@2x.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quellbrand.png)
install(FILES icons/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME quellbrand.svg)
install(FILES "${PACKAGING_DIR}/quellbrand.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${PACKAGING_DIR}/copyright" "${PACKAGING_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME quellbrand)
set(CPACK_PACKAGE_VENDOR "${QUELLBRAND_MAKER_DOMAIN}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for one browser game")
# Shown in a terminal: lines well under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Opens the game portal's play page in a window of its own, with a tray
icon and menu, F11 and Escape keys for full screen, a window title that
names the game server and a question before the game is closed.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quellbrand maintainers <support@${QUELLBRAND_MAKER_DOMAIN}>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library packages the program links against, as dpkg-shlibdeps reads them off the binary,
# and xdg-open, which opens addresses in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS xdg-utils)
set(CPACK_STRIP_FILES ON)
include(CPack)
