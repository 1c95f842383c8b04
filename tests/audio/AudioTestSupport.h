#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/Files.h"

// Starts Allegro (as the game does) with OpenAL Soft as its audio driver, on OpenAL's null
// output unless the environment already chose an output (ALSOFT_DRIVERS).
void startAudioLibrary();

// The run folder's audio, to copy: TempWorkFolder("audio", kRunAudio).
extern const std::vector<std::string> kRunAudio;

// The run folder's copy of a sound file, named as audio/SoundTable.h names it, e.g.
// runFile(MUSIC.file).
std::string runFile(const std::string& file);

// A 16-bit PCM WAV, samples scaled to -1..1 and interleaved.
struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    double seconds() const;
    // The largest magnitude over every channel between two times (seconds), 0 for none.
    float peak(double from, double to) const;
    // The first time the magnitude exceeds `level`, or -1.
    double onset(float level) const;
};
bool readWav(const std::string& path, Wav* wav);

// Whether every channel of one frame is exactly 0: what a stopped or muted output writes.
bool silentAt(const Wav& wav, long frame);
// The longest run of silent frames between two frames: its first frame and its length.
std::pair<long, long> longestSilence(const Wav& wav, long from, long to);
// Where (frames from..to) the left channel from frame `piece` on, `length` frames, fits best,
// and how well: the squared difference over the piece's energy, 0 for a perfect fit. What was
// heard twice in one recording is found again by it.
std::pair<long, double> bestFit(const Wav& wav, long piece, long length, long from, long to);

