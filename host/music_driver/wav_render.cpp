#include "host/music_driver/wav_render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/music_driver/contained_decoding.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/pending_output.h"
#include "host/music_driver/render_limits.h"
#include "host/music_driver/render_resampler.h"
#include "host/music_driver/wav_file.h"

namespace {

constexpr int piece_frames = 4096;

const char* open_failure(int status)
{
    switch (status) {
    case result_number_out_of_range:
        return "music number out of range";
    case result_not_enough_memory:
        return "not enough memory (the song is too large to play)";
    default:
        return "not a playable file";
    }
}

const char* early_end(DecodingEnd end)
{
    switch (end) {
    case DecodingEnd::failed:
        return "its decoder failed";
    case DecodingEnd::stalled:
        return "its decoder stopped giving sound";
    case DecodingEnd::late:
        return "its decoder fell behind real time";
    default:
        return nullptr;
    }
}

// The song through the resampler into the WAV, up to `wanted` frames or the song's end.
bool record(ContainedDecoding& decoding, WavFile& wav, uint64_t wanted, ContainedDecoding::Clock::time_point deadline)
{
    RenderResampler resampler(recording_rate);
    if (!resampler.ready())
        return false;
    std::vector<int16_t> piece(piece_frames * 2);
    bool written = true;
    // Writes what the resampler gave, up to the length asked for; false once that is reached.
    auto keep = [&](const std::vector<int16_t>& stereo) {
        uint64_t frames = std::min<uint64_t>(stereo.size() / 2, wanted - wav.frames());
        written = written && wav.write(stereo.data(), static_cast<size_t>(frames));
        return written && wav.frames() < wanted;
    };
    // Whole pieces go to the resampler however the frames came, so a render is the same each time.
    for (bool more = true; more && written && wav.frames() < wanted;) {
        int filled = 0;
        while (filled < piece_frames && more) {
            int got = decoding.take(piece.data() + filled * 2, piece_frames - filled, deadline);
            filled += got;
            more = got > 0;
        }
        if (filled > 0)
            keep(resampler.convert(piece.data(), filled));
    }
    while (written && wav.frames() < wanted) {
        const std::vector<int16_t>& rest = resampler.convert(nullptr, 0);
        if (rest.empty() || !keep(rest))
            break;
    }
    return written;
}

}  // namespace

int render_wav(const RenderCommand& command, const SongRequest& request)
{
    double seconds = command.seconds.value_or(longest_single_pass_seconds);
    auto started = ContainedDecoding::Clock::now();
    // The decoder keeps up with real time, as the driver needs it to; one that does not is cut off.
    auto deadline = started + std::chrono::duration_cast<ContainedDecoding::Clock::duration>(
                                  std::chrono::duration<double>(decoder_answer_seconds + seconds));
    ContainedDecoding decoding;
    int status = result_for_song(decoding.open(request));
    if (!decoding.started()) {
        std::fprintf(stderr, "music-render: cannot start the decoder %s/%s\n", own_program_directory().c_str(),
                     decoder_program_name);
        return status;
    }
    for (const std::string& notice : decoding.notices())
        std::fprintf(stderr, "music-render: %s\n", notice.c_str());
    if (status != result_success) {
        std::fprintf(stderr, "music-render: %s: %s\n", command.input.c_str(), open_failure(status));
        return status;
    }
    PendingOutput output;
    WavFile wav;
    auto wanted = static_cast<uint64_t>(std::llround(seconds * recording_rate));
    if (!output.create(command.output) || !wav.open(output.temporary_path(), recording_rate) ||
        !record(decoding, wav, wanted, deadline) || !wav.close() || !output.commit()) {
        std::fprintf(stderr, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    double taken = std::chrono::duration<double>(ContainedDecoding::Clock::now() - started).count();
    double rendered = static_cast<double>(wav.frames()) / recording_rate;
    if (const char* why = early_end(decoding.end()))
        std::fprintf(stderr, "music-render: %s: %s after %.3f s; the recording ends there\n", command.input.c_str(),
                     why, rendered);
    bool cut = decoding.end() == DecodingEnd::going_on && !command.seconds;
    std::printf("%s: %.3f s of %d Hz stereo 16-bit%s, rendered in %.3f s (%.0fx real time)\n", command.output.c_str(),
                rendered, recording_rate, cut ? " (cut at the single-pass limit)" : "", taken,
                taken > 0 ? rendered / taken : 0.0);
    return result_success;
}
