// Mixing the rings into the output buffer: volume, linear fade-out, ramps, end of song.
#include "host/music_driver/playback.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int mix_chunk_frames = 1024;

void end_song(Playback& playback, std::unique_ptr<PlayingSong>& song)
{
    if (!song)
        return;
    playback.ended.push_back(std::move(song));
    std::uint64_t one = 1;
    if (playback.ended_signal >= 0) {
        ssize_t written = ::write(playback.ended_signal, &one, sizeof one);
        (void)written;
    }
}

float current_gain(const Playback& playback)
{
    float gain = static_cast<float>(playback.volume_percent) / 100.0f;
    if (playback.fade_total_frames > 0)
        gain *= static_cast<float>(playback.fade_left_frames) / static_cast<float>(playback.fade_total_frames);
    return gain;
}

void clear_fade(Playback& playback)
{
    playback.fade_total_frames = 0;
    playback.fade_left_frames = 0;
}

// Lets a sleeping decoder go on once half the ring is free again.
void wake_decoder(PlayingSong& song)
{
    DecodedRing& ring = *song.decoder.ring;
    if (song.decoder_gone || ring.sleeping.load(std::memory_order_seq_cst) == 0)
        return;
    if (ring_room(ring) < ring_frames / 2)
        return;
    std::uint64_t one = 1;
    ssize_t written = ::write(song.decoder.wake, &one, sizeof one);
    (void)written;
}

void add_scaled(std::int16_t* out, const std::int16_t* in, int frames, float gain, float gain_step)
{
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            int mixed = out[frame * 2 + channel] + static_cast<int>(in[frame * 2 + channel] * gain);
            out[frame * 2 + channel] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
        }
        gain = std::max(0.0f, gain + gain_step);
    }
}

// The heard song's next frames; false when it is over. `alone`: nothing else is in `out` yet.
bool mix_song(Playback& playback, std::int16_t* out, int frames, bool alone)
{
    PlayingSong& song = *playback.song;
    std::int16_t taken[mix_chunk_frames * 2];
    // At full volume and not fading, the frames go straight from the ring to the output.
    bool as_they_are = alone && playback.fade_total_frames == 0 && playback.volume_percent == 100;
    for (int done = 0; done < frames;) {
        if (as_they_are) {
            int got = ring_take(*song.decoder.ring, out + done * 2, frames - done);
            done += got;
            if (done == frames)
                break;
            as_they_are = false;  // the ring ran short: the careful way finds out why
            continue;
        }
        int want = std::min(frames - done, mix_chunk_frames);
        if (playback.fade_total_frames > 0)
            want = static_cast<int>(std::min<long>(want, std::max(1L, playback.fade_left_frames)));
        int got = ring_take(*song.decoder.ring, taken, want);
        float gain = current_gain(playback);
        float step = 0;
        if (playback.fade_total_frames > 0) {
            step = -static_cast<float>(playback.volume_percent) / 100.0f /
                   static_cast<float>(playback.fade_total_frames);
            playback.fade_left_frames = std::max(0L, playback.fade_left_frames - got);
        }
        add_scaled(out + done * 2, taken, got, gain, step);
        done += got;
        if (playback.fade_total_frames > 0 && playback.fade_left_frames == 0)
            return false;
        if (got < want) {
            bool finished = song.decoder.ring->finished.load(std::memory_order_acquire) != 0;
            if (finished || song.decoder_gone) {
                if (ring_readable(*song.decoder.ring) > 0)
                    continue;  // its last frames came meanwhile
                return false;
            }
            song.starved_frames += frames - done;
            return song.starved_frames < starved_limit_frames;
        }
    }
    song.starved_frames = 0;
    return true;
}

// The leaving song's ramp; false once it is silent.
bool mix_leaving(PlayingSong& song, std::int16_t* out, int frames)
{
    std::int16_t taken[mix_chunk_frames * 2];
    int want = static_cast<int>(std::min<long>({static_cast<long>(frames), song.ramp_left_frames, mix_chunk_frames}));
    int got = ring_take(*song.decoder.ring, taken, want);
    float gain = song.leaving_gain * static_cast<float>(song.ramp_left_frames) / leaving_ramp_frames;
    add_scaled(out, taken, got, gain, -song.leaving_gain / leaving_ramp_frames);
    song.ramp_left_frames -= want;
    return got == want && song.ramp_left_frames > 0;
}

void leave(Playback& playback)
{
    if (!playback.song)
        return;
    end_song(playback, playback.leaving);
    playback.leaving = std::move(playback.song);
    playback.leaving->ramp_left_frames = leaving_ramp_frames;
    playback.leaving->leaving_gain = current_gain(playback);
    clear_fade(playback);
}

}  // namespace

void playback_start(Playback& playback, std::unique_ptr<PlayingSong> song)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    leave(playback);
    playback.song = std::move(song);
}

void playback_fade(Playback& playback, long fade_frames)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    if (!playback.song)
        return;
    if (fade_frames < 1)
        fade_frames = 1;
    // A second fade while fading keeps the earlier, shorter end.
    if (playback.fade_total_frames > 0 && playback.fade_left_frames <= fade_frames)
        return;
    float gain_now = current_gain(playback) * 100.0f / static_cast<float>(std::max(1, playback.volume_percent));
    playback.fade_total_frames = fade_frames;
    playback.fade_left_frames = static_cast<long>(static_cast<float>(fade_frames) * std::min(1.0f, gain_now));
}

void playback_stop(Playback& playback)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    leave(playback);
}

void playback_decoder_gone(Playback& playback, int status)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    for (PlayingSong* song : {playback.song.get(), playback.leaving.get()}) {
        if (song != nullptr && song->decoder.status == status)
            song->decoder_gone = true;
    }
    for (auto& song : playback.ended) {
        if (song->decoder.status == status)
            song->decoder_gone = true;
    }
}

std::vector<int> playback_running_decoders(Playback& playback)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    std::vector<int> running;
    for (PlayingSong* song : {playback.song.get(), playback.leaving.get()}) {
        if (song != nullptr && !song->decoder_gone)
            running.push_back(song->decoder.status);
    }
    return running;
}

bool playback_next_song_likely(Playback& playback)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    return !playback.song || playback.fade_total_frames > 0;
}

std::vector<std::unique_ptr<PlayingSong>> playback_take_ended(Playback& playback, bool& idle)
{
    std::lock_guard<std::mutex> guard(playback.lock);
    std::vector<std::unique_ptr<PlayingSong>> ended;
    std::swap(ended, playback.ended);
    idle = !playback.song && !playback.leaving;
    return ended;
}

void playback_render(Playback& playback, std::int16_t* stereo, int frames)
{
    std::memset(stereo, 0, sizeof(std::int16_t) * 2 * static_cast<size_t>(frames));
    std::lock_guard<std::mutex> guard(playback.lock);
    bool alone = !playback.leaving;
    if (playback.leaving) {
        if (!mix_leaving(*playback.leaving, stereo, frames))
            end_song(playback, playback.leaving);
    }
    if (playback.song) {
        PlayingSong& song = *playback.song;
        bool going_on = mix_song(playback, stereo, frames, alone);
        wake_decoder(song);
        if (!going_on) {
            clear_fade(playback);
            end_song(playback, playback.song);
        }
    }
}
