# Run by `cmake --install` (and CPack): links <data>/gfx/manaspc.ttf to the system's font.
# Relative when the font lies under the install prefix, as Debian's policy wants for links
# within /usr; absolute for any other prefix, where a relative link would lead nowhere.
set(gfx "${CMAKE_INSTALL_PREFIX}/${santa_font_folder}")
set(target "${santa_font_source}")
string(FIND "${target}" "${CMAKE_INSTALL_PREFIX}/" at)
if(at EQUAL 0)
  file(RELATIVE_PATH target "${gfx}" "${target}")
endif()
set(link "$ENV{DESTDIR}${gfx}/manaspc.ttf")
message(STATUS "Installing: ${link} -> ${target}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${gfx}")
file(REMOVE "${link}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
