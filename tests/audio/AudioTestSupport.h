#pragma once

#include <string>
#include <vector>

// Starts Allegro (as the game does) with OpenAL Soft as its audio driver, on OpenAL's null
// output unless the environment already chose an output (ALSOFT_DRIVERS).
void startAudioLibrary();

// A fresh temporary working directory, entered for the life of the object, holding a copy of
// the run folder's audio/ when asked. The game's log, GameLog.txt, lands here.
class TempRunDir {
public:
    explicit TempRunDir(bool withAudio = true);
    ~TempRunDir();
    TempRunDir(const TempRunDir&) = delete;
    TempRunDir& operator=(const TempRunDir&) = delete;

    std::string path;
    std::vector<std::string> logLines() const;

private:
    std::string previous;
};

// The run folder's copy of a file of assets/audio, e.g. runAudio("peng.mp3").
std::string runAudio(const std::string& name);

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

// Sleeps in real time (sound plays on its own threads meanwhile).
void rest(double seconds);

// Writes bytes to a file, for broken-input fixtures.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
