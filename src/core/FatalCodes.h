#pragma once

// Every way the game can fail to start or to go on, one row each: its name in the code, the
// code that writeLog (or writeFatalAndEndNow) ends the process with, and what failed. The log
// keeps the code itself; on Linux the exit status a shell sees is the code modulo 256 (918
// shows as 150). The README's table of exit statuses and the manual page's are checked
// against this one. A code is never given a new meaning: one no longer used keeps its row,
// marked retired here, in the README and in the manual page.
#define SANTA_FATAL_CODES(X)                                                                     \
    X(FATAL_SANTA_FRAMES, 19, "one of Santa's standing or running pictures")                     \
    X(FATAL_SANTA_PICTURES, 36,                                                                  \
      "Santa frozen or holding the fish, the dolphin or its reflection, the radar pictures")      \
    X(FATAL_FOOTPRINT_PICTURE, 37, "the footprint picture")                                      \
    X(FATAL_LIBRARY, 91, "the library: system, image add-on or keyboard")                        \
    X(FATAL_DISPLAY, 92, "the display")                                                          \
    X(FATAL_GAME_TIMER, 93, "the game timer")                                                    \
    X(FATAL_EVENT_QUEUE, 94, "the event queue")                                                  \
    X(FATAL_DISPLAY_LOST, 95, "the connection to the display, lost while the game ran")          \
    X(FATAL_SHADER_CREATE, 122, "creating a shader")                                             \
    X(FATAL_SHADER_ATTACH, 123, "reading a shader source file")                                  \
    X(FATAL_SHADER_BUILD, 124, "building a shader")                                              \
    X(FATAL_BUFFER, 143, "one of the two off-screen pictures")                                   \
    X(FATAL_SNOW_TIMER, 177, "a timer of the snowfall")                                          \
    X(FATAL_SNOWFLAKE_PICTURE, 178, "gfx/snowflake.png")                                         \
    X(FATAL_MAP_PICTURES, 211, "gfx/Tiles1.bmp or one of the overlay pictures")                  \
    X(FATAL_FISH_ICON, 918, "the fish icon")                                                     \
    X(FATAL_SANTA_ICON, 919, "the Santa icon")                                                   \
    X(FATAL_FONT, 921, "the font gfx/manaspc.ttf, at any of its three sizes")                    \
    X(FATAL_PENGUIN_SPRITES, 977, "one of the penguin pictures")                                 \
    X(FATAL_TITLE, 1011, "the title picture gfx/title.png")

enum FatalCode {
#define SANTA_FATAL_ENUM(name, code, what) name = code,
    SANTA_FATAL_CODES(SANTA_FATAL_ENUM)
#undef SANTA_FATAL_ENUM
};

struct FatalCodeRow {
    int code;
    const char* name;
    const char* what;
};

inline constexpr FatalCodeRow FATAL_CODES[] = {
#define SANTA_FATAL_ROW(name, code, what) {code, #name, what},
    SANTA_FATAL_CODES(SANTA_FATAL_ROW)
#undef SANTA_FATAL_ROW
};
