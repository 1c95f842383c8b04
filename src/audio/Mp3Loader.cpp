/*
 * Decodes a whole MP3 into one in-memory Allegro sample through libmpg123. mpg123 reads the
 * ALLEGRO_FILE through two callbacks that map its reads and seeks onto Allegro's file calls. The
 * Decoder guard closes and deletes the mpg123 handle on every early return. Output is pinned to
 * signed 16-bit at the stream's own rate, all PCM is gathered in one buffer, and a copy trimmed to
 * whole frames goes to al_create_sample.
 */
#include "audio/Mp3Loader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <mpg123.h>

namespace {

mpg123_ssize_t readFromFile(void* handle, void* buffer, size_t size)
{
    ALLEGRO_FILE* file = static_cast<ALLEGRO_FILE*>(handle);
    const size_t got = al_fread(file, buffer, size);
    // A short read without a file error is end of file and returns the byte count, possibly 0;
    // only a real error gives -1.
    if (got < size && al_ferror(file)) return -1;
    return static_cast<mpg123_ssize_t>(got);
}

off_t seekInFile(void* handle, off_t offset, int whence)
{
    ALLEGRO_FILE* file = static_cast<ALLEGRO_FILE*>(handle);
    // Any whence other than SEEK_CUR or SEEK_END is taken as from the start.
    const int origin = whence == SEEK_CUR ? ALLEGRO_SEEK_CUR
                       : whence == SEEK_END ? ALLEGRO_SEEK_END
                                            : ALLEGRO_SEEK_SET;
    if (!al_fseek(file, offset, origin)) return -1;
    // mpg123 wants the new absolute offset back, so the position is read after the seek.
    return static_cast<off_t>(al_ftell(file));
}

struct Decoder {
    mpg123_handle* handle = nullptr;
    // Set only once mpg123_open_handle succeeds, so the destructor closes only a stream that was
    // opened.
    bool opened = false;
    ~Decoder()
    {
        if (opened) mpg123_close(handle);
        if (handle) mpg123_delete(handle);
    }
};

}  // namespace

ALLEGRO_SAMPLE* loadMp3SampleFile(ALLEGRO_FILE* file)
{
    if (!file) return nullptr;
    int error = MPG123_OK;
    Decoder dec;
    dec.handle = mpg123_new(nullptr, &error);
    if (!dec.handle) return nullptr;
    mpg123_param(dec.handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Only 16-bit output, at the file's own rate: no resampling inside the decoder.
    mpg123_format_none(dec.handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(dec.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_replace_reader_handle(dec.handle, readFromFile, seekInFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(dec.handle, file) != MPG123_OK) {
        return nullptr;
    }
    dec.opened = true;

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(dec.handle, &rate, &channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2)) {
        return nullptr;
    }

    std::vector<unsigned char> pcm;
    unsigned char chunk[16384];
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(dec.handle, chunk, sizeof chunk, &done);
        pcm.insert(pcm.end(), chunk, chunk + done);
        if (result == MPG123_DONE) break;
        if (result == MPG123_NEW_FORMAT) {
            long r2 = 0;
            int c2 = 0, e2 = 0;
            mpg123_getformat(dec.handle, &r2, &c2, &e2);
            // A format change mid-file would mix rates or channel counts in one buffer, so the
            // whole load fails.
            if (r2 != rate || c2 != channels || e2 != encoding) return nullptr;
            continue;
        }
        if (result != MPG123_OK) return nullptr;
    }

    const size_t frameBytes = 2u * static_cast<size_t>(channels);
    // Integer division drops a trailing partial frame: 10 bytes of stereo give 2 frames of 4
    // bytes, and 2 bytes are dropped.
    const size_t frames = pcm.size() / frameBytes;
    if (frames == 0) return nullptr;
    void* buffer = al_malloc(frames * frameBytes);
    if (!buffer) return nullptr;
    std::memcpy(buffer, pcm.data(), frames * frameBytes);
    ALLEGRO_SAMPLE* sample = al_create_sample(
        buffer, static_cast<unsigned int>(frames), static_cast<unsigned int>(rate),
        ALLEGRO_AUDIO_DEPTH_INT16, channels == 1 ? ALLEGRO_CHANNEL_CONF_1 : ALLEGRO_CHANNEL_CONF_2,
        true);
    // With its last argument true, al_create_sample owns the buffer only on success, so a failure
    // frees it here.
    if (!sample) al_free(buffer);
    return sample;
}

ALLEGRO_SAMPLE* loadMp3Sample(const char* filename)
{
    ALLEGRO_FILE* file = al_fopen(filename, "rb");
    if (!file) return nullptr;
    ALLEGRO_SAMPLE* sample = loadMp3SampleFile(file);
    // This function opened the file, so it closes it; loadMp3SampleFile leaves the stream open.
    al_fclose(file);
    return sample;
}

bool registerMp3Loader()
{
    // Through &&, the stream loader is registered only when the file-name loader was.
    return al_register_sample_loader(".mp3", loadMp3Sample) &&
           al_register_sample_loader_f(".mp3", loadMp3SampleFile);
}
