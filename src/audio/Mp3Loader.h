#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

// MP3 through libmpg123, since Debian's Allegro decodes no MP3. Once registered, al_load_sample
// and al_load_sample_f read ".mp3" like any other format. Decoding is gapless (the encoder's
// delay and padding are cut), so a looped effect joins itself without a click.
bool registerMp3Loader();

// The whole file decoded to 16-bit PCM at its own rate and channel count; nullptr when the file
// cannot be read or is not MP3. The stream is left open either way, as Allegro's loaders do.
// Like every Allegro sample, it needs the audio addon installed.
ALLEGRO_SAMPLE* loadMp3SampleFile(ALLEGRO_FILE* file);
ALLEGRO_SAMPLE* loadMp3Sample(const char* filename);
