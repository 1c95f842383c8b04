# Installing the game where Debian puts games, and the .deb package.
#
#   <prefix>/games/silent-santa                    launcher: runs the game from a per-user folder
#   <prefix>/lib/games/silent-santa/silent-santa   the program
#   <prefix>/share/games/silent-santa/             its data (gfx/, audio/, the shader sources)
#   <prefix>/share/applications/silent-santa.desktop, and a 48 x 48 icon in the hicolor theme
#
#   cmake --install build --prefix /usr/local      (or any folder: the launcher finds its
#                                                   data relative to itself)
#   cmake --build build --target package           silent-santa_<version>_<arch>.deb in build/

set(SANTA_INSTALL_BINDIR games)
set(SANTA_INSTALL_LIBEXECDIR_REL lib/games/silent-santa)
set(SANTA_INSTALL_DATADIR_REL share/games/silent-santa)

set(SANTA_FONT_INSTALL LINK CACHE STRING
    "How the installed game gets its font: LINK to the system's font package, or COPY it")
set_property(CACHE SANTA_FONT_INSTALL PROPERTY STRINGS LINK COPY)

install(TARGETS silent-santa RUNTIME DESTINATION ${SANTA_INSTALL_LIBEXECDIR_REL})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SANTA_INSTALL_DATADIR_REL})

# The font belongs to its Debian package; by default the game's data links to it, so the
# package's updates reach the game and nothing is installed twice.
if(SANTA_FONT_INSTALL STREQUAL "COPY")
  install(FILES ${SANTA_FONT_SOURCE} DESTINATION ${SANTA_INSTALL_DATADIR_REL}/gfx
          RENAME manaspc.ttf)
else()
  set(font_link ${CMAKE_BINARY_DIR}/install-links/manaspc.ttf)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ${SANTA_FONT_SOURCE} ${font_link} SYMBOLIC)
  install(FILES ${font_link} DESTINATION ${SANTA_INSTALL_DATADIR_REL}/gfx)
endif()

configure_file(${CMAKE_SOURCE_DIR}/tools/release/silent-santa.in
               ${CMAKE_BINARY_DIR}/install-links/silent-santa @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install-links/silent-santa
        DESTINATION ${SANTA_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/tools/release/silent-santa.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/gfx/icon_santa.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME silent-santa.png)

# --- the .deb -------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME silent-santa)
set(CPACK_PACKAGE_VENDOR "Silent Santa developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Christmas stealth game: Santa, penguins and two hungry dolphins")
set(CPACK_PACKAGE_DESCRIPTION
  "Santa sneaks through one snowy level at night, past six patrolling penguins that notice\n\
his footprints, to find two exhausted dolphins and feed them a fish each. Keyboard only.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Silent Santa developers <silent-santa@localhost>")
# dpkg-shlibdeps (dpkg-dev) names the libraries the program links, Allegro's among them, with
# their least versions; without it they are named here. The font is no library: always named.
find_program(SANTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SANTA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(santa_depends "")
else()
  set(santa_allegro_version "(>= 2:5.2.8)")
  set(santa_depends "liballegro5.2 ${santa_allegro_version}, \
liballegro-image5.2 ${santa_allegro_version}, liballegro-ttf5.2 ${santa_allegro_version}, \
liballegro-audio5.2 ${santa_allegro_version}, liballegro-acodec5.2 ${santa_allegro_version}, \
libmpg123-0, libgl1")
endif()
if(SANTA_FONT_INSTALL STREQUAL "LINK")
  if(santa_depends)
    string(APPEND santa_depends ", ")
  endif()
  string(APPEND santa_depends "fonts-dotgothic16")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${santa_depends}")
include(CPack)
