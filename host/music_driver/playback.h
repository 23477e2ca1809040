// What the resident driver is playing: the song, its volume and the fade, shared with the audio thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/music_driver/song_decoder.h"

struct Playback {
    std::mutex lock;
    std::unique_ptr<SongDecoder> song;
    int volume_percent = 100;
    long fade_total_frames = 0;  // 0: not fading
    long fade_left_frames = 0;
};

// Replaces whatever plays; the old song is handed back so it is destroyed outside the lock.
std::unique_ptr<SongDecoder> playback_start(Playback& playback, std::unique_ptr<SongDecoder> song);
void playback_fade(Playback& playback, long fade_frames);
std::unique_ptr<SongDecoder> playback_stop(Playback& playback);

// Audio-thread side: fills `frames` stereo frames (silence when nothing plays).
void playback_render(Playback& playback, int16_t* stereo, int frames);
