// What the resident driver is playing: decoders' rings mixed into the output with the volume and
// the fade, shared between the control loop and the audio thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/music_driver/decoder_process.h"

// A song being heard, or leaving: its decoder and how the output is getting on with it.
struct PlayingSong {
    DecoderProcess decoder;
    bool decoder_gone = false;  // the decoder has exited: once its ring is empty the song is over
    long starved_frames = 0;    // output wanted since the ring last had enough
    long ramp_left_frames = 0;  // leaving: frames left of its ramp to silence
    float leaving_gain = 0;     // leaving: its gain when it was replaced or stopped
};

// A song leaves over this many frames (about 5 ms) when another replaces it or a stop ends it.
constexpr long leaving_ramp_frames = 220;
// A decoder that has given nothing for this long (about 1 s) while its song plays has failed.
constexpr long starved_limit_frames = 44100;

struct Playback {
    std::mutex lock;
    std::unique_ptr<PlayingSong> song;                // the one heard
    std::unique_ptr<PlayingSong> leaving;             // the one ramping out
    std::vector<std::unique_ptr<PlayingSong>> ended;  // over, for the control loop to end
    int volume_percent = 100;
    long fade_total_frames = 0;  // 0: not fading
    long fade_left_frames = 0;
    int ended_signal = -1;  // eventfd raised when a song has joined `ended`
};

// The new song is heard at once; the one it replaces ramps out.
void playback_start(Playback& playback, std::unique_ptr<PlayingSong> song);
void playback_fade(Playback& playback, long fade_frames);
void playback_stop(Playback& playback);
// The decoder whose status pipe is `status` has exited.
void playback_decoder_gone(Playback& playback, int status);
// Status pipes of decoders still running, for the control loop to watch.
std::vector<int> playback_running_decoders(Playback& playback);
// True when a next song is likely soon: nothing is heard, or the song heard is fading out.
bool playback_next_song_likely(Playback& playback);
// Takes the songs that are over; true in `idle` when nothing is left to be heard.
std::vector<std::unique_ptr<PlayingSong>> playback_take_ended(Playback& playback, bool& idle);

// Audio-thread side: fills `frames` stereo frames (silence when nothing plays).
void playback_render(Playback& playback, std::int16_t* stereo, int frames);
