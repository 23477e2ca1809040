// One opened song, whatever decoder plays it, and the probe that picks the decoder by content.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

constexpr int output_sample_rate = 48000;

struct SongDecoder {
    virtual ~SongDecoder() = default;
    // Writes up to `frames` interleaved stereo frames; fewer means the song has ended.
    virtual int render(int16_t* stereo, int frames) = 0;
};

enum class SongOpenResult { ok, not_playable, number_out_of_range, not_enough_memory };

struct SongRequest {
    std::string host_path;
    int music_number = 0;  // counted from 1; 0 when the run named none (the first track)
    bool number_given = false;
    bool loop = true;      // play on forever (the player fades it) or end after one pass
};

struct OpenedSong {
    SongOpenResult result = SongOpenResult::not_playable;
    std::unique_ptr<SongDecoder> decoder;
    bool claimed = false;  // the content is this decoder's format even when not playable: no other is tried
};

// Largest music file accepted; a larger one is reported as not enough memory.
constexpr long largest_song_bytes = 64L * 1024 * 1024;

OpenedSong open_song(const SongRequest& request);

// Track index counted from 0 for a decoder holding `track_count` tracks, or -1 when out of range.
int track_index_for(const SongRequest& request, int track_count);

// Each decoder tries the song's bytes and answers not_playable when they are not its format.
OpenedSong open_tracker_module(const std::string& bytes, const SongRequest& request);
OpenedSong open_console_music(const std::string& bytes, const SongRequest& request);
OpenedSong open_opl_music(const std::string& bytes, const SongRequest& request);
OpenedSong open_register_log_music(const std::string& bytes, const SongRequest& request);
