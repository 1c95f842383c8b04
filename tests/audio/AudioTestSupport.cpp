/*
 * Helpers shared by the audio tests: starting Allegro on OpenAL, locating run-folder sound files,
 * and reading a recorded 16-bit WAV into interleaved floats. The Wav methods and the silence and
 * fit searches all index samples as frame times channels plus channel, so they rely on readWav
 * having set rate and channels. The searches take and return frame numbers, not sample indexes.
 */
#include "audio/AudioTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <allegro5/allegro.h>

namespace fs = std::filesystem;

void startAudioLibrary()
{
    // The final 0 keeps any ALSOFT_DRIVERS the environment already set, such as the wave writer a
    // child process is given.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!al_is_system_installed()) al_install_system(ALLEGRO_VERSION_INT, std::atexit);
    // Allegro would try PulseAudio and ALSA first; the tests want OpenAL's own outputs.
    al_set_config_value(al_get_system_config(), "audio", "driver", "openal");
}

const std::vector<std::string> kRunAudio{"audio"};

std::string runFile(const std::string& file)
{
    return (fs::path(SANTA_RUN_DIR) / file).string();
}

double Wav::seconds() const
{
    // Frames over rate: 88200 stereo samples at 44100 Hz give 1.0 s, and a Wav never read gives 0.
    return rate && channels ? static_cast<double>(samples.size()) / channels / rate : 0.0;
}

float Wav::peak(double from, double to) const
{
    if (!rate || !channels) return 0.0f;
    const long long total = static_cast<long long>(samples.size() / channels);
    // Both ends are clamped to the recording, so a range past either end is cut short, and an
    // empty range yields 0.
    long long a = std::max(0LL, static_cast<long long>(from * rate));
    long long b = std::min(total, static_cast<long long>(to * rate));
    float best = 0.0f;
    for (long long i = a * channels; i < b * channels; ++i) {
        best = std::max(best, std::fabs(samples[static_cast<size_t>(i)]));
    }
    return best;
}

double Wav::onset(float level) const
{
    for (size_t i = 0; i < samples.size(); ++i) {
        // Dividing by channels turns the sample index into its frame, so sound that starts on the
        // right channel is timed like sound on the left.
        if (std::fabs(samples[i]) > level) return static_cast<double>(i / channels) / rate;
    }
    return -1.0;
}

bool readWav(const std::string& path, Wav* wav)
{
    const std::string bytes = testsupport::readFile(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            // The fmt body holds channels at offset 2, rate at 4 and bits per sample at 14.
            wav->channels = static_cast<int>(u16(body + 2));
            wav->rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            // A writer that never finished leaves the size at 0 or too large: take what is there.
            if (size == 0 || body + size > bytes.size()) size = bytes.size() - body;
            // A data chunk met before fmt fails here, because bits is still 0.
            if (bits != 16 || wav->channels <= 0) return false;
            // Two bytes per sample, with an odd leftover byte dropped; dividing by 32768 maps
            // -32768..32767 onto -1..just under 1.
            wav->samples.resize(size / 2);
            for (size_t i = 0; i < wav->samples.size(); ++i) {
                const int16_t v = static_cast<int16_t>(u16(body + 2 * i));
                wav->samples[i] = v / 32768.0f;
            }
            return true;
        }
        // Chunks are padded to an even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    return false;
}

bool silentAt(const Wav& wav, long frame)
{
    for (int c = 0; c < wav.channels; ++c)
        if (wav.samples[static_cast<size_t>(frame) * wav.channels + c] != 0.0f) return false;
    return true;
}

std::pair<long, long> longestSilence(const Wav& wav, long from, long to)
{
    long bestStart = -1, bestLength = 0, start = -1;
    for (long i = from; i < to; ++i) {
        const bool silent = silentAt(wav, i);
        if (silent && start < 0) start = i;
        // A run closes at the first sounding frame, or at the range's last frame, which counts as
        // silent there (hence i + 1). Ties keep the earlier run; with no silence the result is
        // {-1, 0}.
        if ((!silent || i + 1 == to) && start >= 0) {
            const long length = (silent ? i + 1 : i) - start;
            if (length > bestLength) {
                bestLength = length;
                bestStart = start;
            }
            start = -1;
        }
    }
    return {bestStart, bestLength};
}

std::pair<long, double> bestFit(const Wav& wav, long piece, long length, long from, long to)
{
    auto left = [&wav](long frame) {
        const size_t at = static_cast<size_t>(frame) * wav.channels;
        // Frames past the end read as 0, so a piece near the end can still be compared.
        return at < wav.samples.size() ? static_cast<double>(wav.samples[at]) : 0.0;
    };
    // This tiny floor keeps an all-silent piece from dividing by zero.
    double energy = 1e-12;
    for (long i = 0; i < length; ++i) energy += left(piece + i) * left(piece + i);
    long best = -1;
    double bestError = 1e300;
    for (long at = std::max(0L, from); at <= to; ++at) {
        double error = 0;
        // Summing stops once this offset can no longer beat the best, which is compared here
        // before normalizing.
        for (long i = 0; i < length && error < bestError * energy; ++i) {
            const double d = left(at + i) - left(piece + i);
            error += d * d;
        }
        // Strict less keeps the earliest frame on ties; an empty range returns {-1, 1e300}.
        if (error / energy < bestError) {
            bestError = error / energy;
            best = at;
        }
    }
    return {best, bestError};
}
