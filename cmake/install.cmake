# Installing as Linux users expect (README "Installing"): the game and korvane-sim in bin/, the
# content tables and what the build made of the art and sounds in share/korvane/ (where the
# programs look first, src/app/common/content_dirs.cpp), a desktop entry and an icon rasterised
# from our castle at build time. `cpack` wraps the same into a .deb.
set(KORVANE_ICON ${CMAKE_BINARY_DIR}/icon/korvane.png)
# The castle (460 x 560) scaled to the icon's height and centred on a square page.
add_custom_command(
  OUTPUT ${KORVANE_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
  COMMAND ${RSVG_CONVERT} -w 210 -h 256 --page-width 256 --page-height 256 --left 23
          ${PROJECT_SOURCE_DIR}/content/art/battle/castle.svg -o ${KORVANE_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/content/art/battle/castle.svg
  COMMENT "Rasterising the game's icon"
  VERBATIM)
add_custom_target(korvane_icon ALL DEPENDS ${KORVANE_ICON})

set(KORVANE_DATA ${CMAKE_INSTALL_DATADIR}/korvane)
install(TARGETS korvane-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET korvane)
  install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# content/ whole (1.2 MB): the tables and clips the programs read, with the art and sound
# sources beside them for whoever plays with `--content`.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${KORVANE_DATA}/content)
install(DIRECTORY ${CMAKE_BINARY_DIR}/art ${CMAKE_BINARY_DIR}/sounds DESTINATION ${KORVANE_DATA})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KORVANE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D castle-defence strategy game for touch screens")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (SDL2, stb, ...) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
