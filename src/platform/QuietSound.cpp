#include "platform/QuietSound.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// ALSA's error handler type (alsa/error.h), declared here: the library is reached only through
// OpenAL Soft, which loads it, so the game neither links it nor needs its headers to build.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibraries()
{
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // OpenAL Soft reads its level when its first device is opened.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Loaded now, or found loaded, the library stays so: OpenAL Soft later opens this same copy,
    // whose handler is then ours. A machine without ALSA has nothing to silence.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    auto setHandler =
        reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(ignoreAlsaError);
}
