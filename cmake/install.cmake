# Installing as Linux users expect (README "Installing"): the game and korvane-sim in bin/ (the
# package puts them in games/, scripts/build-deb.sh), the content tables and what the build
# made of the art and sounds in share/korvane/ (where the programs look first,
# src/app/common/content_dirs.cpp), a desktop entry, AppStream metainfo, icons rasterised from
# our castle at build time, manual pages, the licence and the changelog. `cpack` wraps the
# programs and the data into two .deb packages.
set(KORVANE_APP_ID org.korvane.Korvane)
set(KORVANE_ICON_DIR ${CMAKE_BINARY_DIR}/icon)
set(KORVANE_ICON_SIZES 48 64 128 256)
set(KORVANE_CASTLE_SVG ${PROJECT_SOURCE_DIR}/content/art/battle/castle.svg)
# The castle (460 x 560) scaled to the icon's height and centred on a square page; the
# scalable icon is the same page as SVG.
set(icons "")
foreach(size IN LISTS KORVANE_ICON_SIZES ITEMS scalable)
  if(size STREQUAL "scalable")
    set(out ${KORVANE_ICON_DIR}/scalable.svg)
    set(format -f svg)
    set(size 256)
  else()
    set(out ${KORVANE_ICON_DIR}/${size}.png)
    set(format -f png)
  endif()
  math(EXPR width "${size} * 460 / 560")
  math(EXPR left "(${size} - ${width}) / 2")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_ICON_DIR}
    COMMAND ${RSVG_CONVERT} ${format} -w ${width} -h ${size} --page-width ${size}
            --page-height ${size} --left ${left} ${KORVANE_CASTLE_SVG} -o ${out}
    DEPENDS ${KORVANE_CASTLE_SVG}
    COMMENT "Rasterising the game's icon: ${out}"
    VERBATIM)
  list(APPEND icons ${out})
endforeach()

# Manual pages and the changelog go compressed, without a time stamp, as Debian keeps them.
set(KORVANE_DOC_BUILT ${CMAKE_BINARY_DIR}/doc)
set(compressed "")
foreach(source IN ITEMS korvane.6 korvane-sim.6 changelog)
  set(out ${KORVANE_DOC_BUILT}/${source}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_DOC_BUILT}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/${source} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}")
  list(APPEND compressed ${out})
endforeach()
add_custom_target(korvane_icon ALL DEPENDS ${icons} ${compressed})

set(KORVANE_DATA ${CMAKE_INSTALL_DATADIR}/korvane)
install(TARGETS korvane-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(TARGET korvane)
  install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
install(FILES ${KORVANE_DOC_BUILT}/korvane.6.gz ${KORVANE_DOC_BUILT}/korvane-sim.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KORVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size IN LISTS KORVANE_ICON_SIZES)
  install(FILES ${KORVANE_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${KORVANE_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${KORVANE_ICON_DIR}/scalable.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KORVANE_APP_ID}.svg COMPONENT game)
foreach(package IN ITEMS korvane korvane-data)
  set(component game)
  if(package STREQUAL "korvane-data")
    set(component data)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${KORVANE_DOC_BUILT}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
# content/ whole (1.2 MB): the tables and clips the programs read, with the art and sound
# sources beside them for whoever plays with `--content`. The window's icon goes with the art.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${KORVANE_DATA}/content
        COMPONENT data)
install(DIRECTORY ${CMAKE_BINARY_DIR}/art ${CMAKE_BINARY_DIR}/sounds DESTINATION ${KORVANE_DATA}
        COMPONENT data)
install(FILES ${KORVANE_ICON_DIR}/64.png DESTINATION ${KORVANE_DATA}/icon COMPONENT data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME korvane)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME korvane-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "korvane-data (= ${PROJECT_VERSION})")
# The libraries the programs link (SDL2, ...) become the game package's dependencies.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# Each package's first line is its synopsis (no CPACK_PACKAGE_DESCRIPTION_SUMMARY, which CPack
# would put before both); CPack indents the lines after it.
set(korvane_about
    "Your castle stands at the left edge of the field. After a countdown, waves of\n"
    "goblins, skeleton shieldmen, enemy witches and bosses march in from the right.\n"
    "Drag archers, swordsmen and witches onto the field, merge twins into stronger\n"
    "units, and spend the coins you win on upgrades and heroes. Twenty levels\n"
    "across meadow, forest, desert and winter, played with the mouse or by touch.")
string(JOIN "" korvane_about ${korvane_about})
set(CPACK_COMPONENT_GAME_DESCRIPTION "castle-defence strategy game\n${korvane_about}")
set(CPACK_COMPONENT_DATA_DESCRIPTION
    "castle-defence strategy game - data\n${korvane_about}\n.\nThis package holds the game's pictures, sounds and tables.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
