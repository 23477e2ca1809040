// A song decoded by a decoder process of its own, as the resident driver has it decoded, read as
// fast as that process goes: what a damaged file does to its decoder (a crash, an endless loop)
// ends the song, never the reader.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/music_driver/decoder_process.h"
#include "host/music_driver/song_decoder.h"

// How the decoding ended.
enum class DecodingEnd {
    going_on,  // not yet
    finished,  // the song ended
    failed,    // the decoder died
    stalled,   // the decoder gave nothing for the stall limit
    late,      // the caller's deadline came
};

// Seconds a decoder may take to open its song, and then to give its next frames, before it is
// taken for hung: far beyond any song's need, even on a loaded machine.
constexpr double decoder_answer_seconds = 10.0;

class ContainedDecoding {
public:
    using Clock = std::chrono::steady_clock;

    ContainedDecoding() = default;
    ~ContainedDecoding();
    ContainedDecoding(const ContainedDecoding&) = delete;
    ContainedDecoding& operator=(const ContainedDecoding&) = delete;

    // Starts a decoder from beside this program and hands it the song. The decoder's answer; a
    // decoder that cannot be started answers not_enough_memory (started() then says so), one that
    // dies or does not answer in time not_playable.
    SongOpenResult open(const SongRequest& request);
    bool started() const { return started_; }
    // Waits for up to `frames` frames and takes what has come; 0 once the song is over (end() says
    // how), or when `deadline` has passed.
    int take(int16_t* stereo, int frames, Clock::time_point deadline);
    DecodingEnd end() const { return end_; }
    // What the decoder said of the song's companion files as it opened it.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    void wake_when_sleeping();
    bool decoder_gone(int wait_milliseconds);

    DecoderProcess decoder_;
    DecodingEnd end_ = DecodingEnd::going_on;
    std::vector<std::string> notices_;
    bool started_ = false;
    Clock::time_point last_frames_;
};
