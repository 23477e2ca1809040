// One opened song, whatever decoder plays it, and the probe that picks the decoder by content.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The rate every decoder renders at: the usual rate of sound servers and of the music itself.
constexpr int output_sample_rate = 44100;

// Interpolation of tracker samples, in filter taps: 1 none, 2 linear, 4 cubic, 8 windowed sinc.
constexpr int default_interpolation_taps = 8;

struct SongDecoder {
    virtual ~SongDecoder() = default;
    // Writes up to `frames` interleaved stereo frames; fewer means the song has ended.
    virtual int render(int16_t* stereo, int frames) = 0;
};

enum class SongOpenResult { ok, not_playable, number_out_of_range, not_enough_memory };

// The sound board a sequenced song plays on: which chip, at which clock, and with which of the
// board's other sound sources. Register logs name their own chips and ignore it.
enum class SoundBoard {
    standard,    // a YM2608 with ADPCM RAM: every part a song holds plays
    pc9801_26k,  // a YM2203 at 3.9936 MHz
    pc9801_86,   // a YM2608 at 7.9872 MHz without ADPCM RAM, with the board's own PCM
    pc9801_73,   // a YM2608 with 256 KB ADPCM RAM
};

struct SongRequest {
    std::string host_path;
    int music_number = 0;  // counted from 1; 0 when the run named none (the first track)
    bool number_given = false;
    bool loop = true;                                     // play on forever (the player fades it) or end after one pass
    int interpolation_taps = default_interpolation_taps;  // for decoders that resample samples
    SoundBoard board = SoundBoard::standard;
};

struct OpenedSong {
    SongOpenResult result = SongOpenResult::not_playable;
    std::unique_ptr<SongDecoder> decoder;
    bool claimed = false;  // the content is this decoder's format even when not playable: no other is tried
    // Lines for the driver's message line: companion files the song names that are missing or
    // damaged (the song plays without those parts). UTF-8.
    std::vector<std::string> notices;
};

// Largest song accepted, as its file and unpacked; a larger one is reported as not enough memory,
// as is one whose decoder holds more than this (and its own working memory) once it is open.
constexpr long largest_song_bytes = 64L * 1024 * 1024;

OpenedSong open_song(const SongRequest& request);
// The bytes of the song file at `path`, unpacked when gzip-packed, within largest_song_bytes:
// ok, not_playable (no regular file, empty, damaged packing) or not_enough_memory.
SongOpenResult read_song_bytes(const std::string& path, std::string& bytes);

// Readies what the decoders build once per process (filter tables and the like), so that the
// first open_song of a process started ahead of its song is as quick as any later one.
void prepare_decoders();

// Track index counted from 0 for a decoder holding `track_count` tracks, or -1 when out of range.
int track_index_for(const SongRequest& request, int track_count);
// Why no track was found: the number asked for is out of range, or, with none asked, the file holds no track.
SongOpenResult no_track_result(const SongRequest& request);

// Each decoder tries the song's bytes and answers not_playable when they are not its format.
OpenedSong open_tracker_module(const std::string& bytes, const SongRequest& request);
OpenedSong open_console_music(const std::string& bytes, const SongRequest& request);
OpenedSong open_opl_music(const std::string& bytes, const SongRequest& request);
OpenedSong open_fm_music(const std::string& bytes, const SongRequest& request);
// The compiled .M songs have no signature of their own: the probe tries them after every format that has one.
OpenedSong open_m_song(const std::string& bytes, const SongRequest& request);
void prepare_tracker_decoder();
