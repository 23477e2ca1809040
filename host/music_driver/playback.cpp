// Mixing the playing song into the output buffer: volume, linear fade-out, end of song.
#include "host/music_driver/playback.h"

#include <cstring>

std::unique_ptr<SongDecoder> playback_start(Playback& playback, std::unique_ptr<SongDecoder> song)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    std::swap(playback.song, song);
    playback.fade_total_frames = 0;
    playback.fade_left_frames = 0;
    return song;
}

void playback_fade(Playback& playback, long fade_frames)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    if (!playback.song) return;
    if (fade_frames < 1) fade_frames = 1;
    // A second fade while fading keeps the earlier, shorter end.
    if (playback.fade_total_frames > 0 && playback.fade_left_frames <= fade_frames) return;
    playback.fade_total_frames = fade_frames;
    playback.fade_left_frames = fade_frames;
}

std::unique_ptr<SongDecoder> playback_stop(Playback& playback)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    std::unique_ptr<SongDecoder> song;
    std::swap(playback.song, song);
    playback.fade_total_frames = 0;
    playback.fade_left_frames = 0;
    return song;
}

void playback_render(Playback& playback, int16_t* stereo, int frames)
{
    std::memset(stereo, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
    std::unique_ptr<SongDecoder> finished;
    std::lock_guard<std::mutex> guard(playback.lock);
    if (!playback.song) return;
    int produced = playback.song->render(stereo, frames);
    if (produced < 0) produced = 0;
    for (int frame = 0; frame < produced; ++frame) {
        long gain_scaled = playback.volume_percent;  // percent, then the fade's share of it
        if (playback.fade_total_frames > 0) {
            gain_scaled = gain_scaled * playback.fade_left_frames / playback.fade_total_frames;
            if (playback.fade_left_frames > 0) --playback.fade_left_frames;
        }
        for (int channel = 0; channel < 2; ++channel) {
            int16_t& sample = stereo[frame * 2 + channel];
            sample = static_cast<int16_t>(sample * gain_scaled / 100);
        }
    }
    if (produced < frames) std::memset(stereo + produced * 2, 0, sizeof(int16_t) * 2 * (frames - produced));
    bool faded_out = playback.fade_total_frames > 0 && playback.fade_left_frames == 0;
    if (produced < frames || faded_out) {
        playback.fade_total_frames = 0;
        playback.fade_left_frames = 0;
        finished = std::move(playback.song);
    }
}
