# Installing the game where Debian puts games, and the .deb package.
#
#   <prefix>/games/silent-santa                    launcher: runs the game from a per-user folder
#   <prefix>/lib/games/silent-santa/silent-santa   the program
#   <prefix>/share/games/silent-santa/             its data (gfx/, audio/, the shader sources)
#   <prefix>/share/applications/silent-santa.desktop, icons of 16 to 256 px in the hicolor theme
#   <prefix>/share/metainfo/<id>.metainfo.xml      what software centres show
#   <prefix>/share/man/man6/silent-santa.6.gz, share/doc/silent-santa/{copyright,changelog.gz}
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
# A stripping install (the package's) also drops the sections Debian's own packages go
# without: the compiler's version notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SANTA_INSTALL_LIBEXECDIR_REL}/silent-santa\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SANTA_INSTALL_DATADIR_REL})

# The font belongs to its Debian package; by default the game's data links to it, so the
# package's updates reach the game and nothing is installed twice. The link is relative when
# the font lies under the same prefix (the package, in /usr), absolute otherwise.
if(SANTA_FONT_INSTALL STREQUAL "COPY")
  install(FILES ${SANTA_FONT_SOURCE} DESTINATION ${SANTA_INSTALL_DATADIR_REL}/gfx
          RENAME manaspc.ttf)
else()
  install(CODE "set(santa_font_source \"${SANTA_FONT_SOURCE}\")
                set(santa_font_folder \"${SANTA_INSTALL_DATADIR_REL}/gfx\")")
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallFontLink.cmake)
endif()

configure_file(${CMAKE_SOURCE_DIR}/tools/release/silent-santa.in
               ${CMAKE_BINARY_DIR}/install-links/silent-santa @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install-links/silent-santa
        DESTINATION ${SANTA_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/tools/release/silent-santa.desktop
        DESTINATION share/applications)
# Icons in every size a desktop asks for; each made from the pixel art by a whole factor.
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/tools/release/icons/silent-santa-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME silent-santa.png)
endforeach()

# --- what a distribution wants beside the game: metadata, manual, licences, changelog --------
set(SANTA_MAINTAINER "Silent Santa developers <silent-santa@example.org>" CACHE STRING
    "Name and mail address of the package's maintainer (Maintainer field, copyright contact)")
set(SANTA_APPSTREAM_ID org.example.silent_santa CACHE STRING
    "AppStream component id: reverse domain name of the publisher, then the game's name")

configure_file(${CMAKE_SOURCE_DIR}/tools/release/silent-santa.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/package/${SANTA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/${SANTA_APPSTREAM_ID}.metainfo.xml
        DESTINATION share/metainfo)

# The copyright file in Debian's machine-readable format, the licence texts taken from the
# repository's own licence files.
function(santa_copyright_text file first_line out)
  file(READ ${file} text)
  # The licence's own text starts on a line of its own with these words.
  string(FIND "\n${text}" "\n${first_line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${file} has no line starting \"${first_line}\"")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()
santa_copyright_text(${CMAKE_SOURCE_DIR}/LICENSE "Permission is hereby granted" SANTA_LICENSE_EXPAT)
santa_copyright_text(${CMAKE_SOURCE_DIR}/LICENSE-assets "Attribution 4.0 International"
                     SANTA_LICENSE_CC_BY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-assets)
configure_file(${CMAKE_SOURCE_DIR}/tools/release/copyright.in ${CMAKE_BINARY_DIR}/package/copyright
               @ONLY)

# The changelog and the manual page, compressed as Debian wants them: fully, without a time
# stamp, so the same sources give the same package.
find_program(SANTA_GZIP gzip REQUIRED)
set(santa_compressed)
foreach(pair "changelog;changelog.gz" "silent-santa.6;silent-santa.6.gz")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/${compressed}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${SANTA_GZIP}
            ${CMAKE_SOURCE_DIR}/tools/release/${source} ${CMAKE_BINARY_DIR}/package/${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/release/${source}
    VERBATIM)
  list(APPEND santa_compressed ${CMAKE_BINARY_DIR}/package/${compressed})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${santa_compressed})
install(FILES ${CMAKE_BINARY_DIR}/package/silent-santa.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION share/doc/silent-santa)

# --- the .deb -------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME silent-santa)
set(CPACK_PACKAGE_VENDOR "Silent Santa developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Christmas stealth game: Santa, penguins and two hungry dolphins")
set(CPACK_PACKAGE_DESCRIPTION
  "Santa sneaks through one snowy level at night, past six patrolling penguins\n\
that notice his footprints, to find two exhausted dolphins and feed them a\n\
fish each. Plays with the keyboard or a gamepad.")
# Installed into a staging folder under DESTDIR with the real prefix, so the install scripts
# see /usr (the font link is made relative to it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SANTA_MAINTAINER}")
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
libmpg123-0, libgl1, libx11-6")
endif()
if(SANTA_FONT_INSTALL STREQUAL "LINK")
  if(santa_depends)
    string(APPEND santa_depends ", ")
  endif()
  string(APPEND santa_depends "fonts-dotgothic16")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${santa_depends}")
include(CPack)
