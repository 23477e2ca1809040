// Tracker modules (MOD, S3M, XM, IT, MPTM and the rest): subsongs are the music numbers.
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "host/music_driver/song_decoder.h"

namespace {

struct TrackerDecoder : SongDecoder {
    std::unique_ptr<openmpt::module> module;
    int render(int16_t* stereo, int frames) override
    {
        return static_cast<int>(module->read_interleaved_stereo(output_sample_rate, frames, stereo));
    }
};

// Quiet logger: the resident process has no console to write to.
std::ostringstream discarded_log;

// The smallest module there is: a 4-channel one with one empty pattern.
std::string empty_module()
{
    constexpr size_t order_count_offset = 950;
    constexpr size_t signature_offset = 1080;
    constexpr size_t pattern_bytes = 64 * 4 * 4;
    std::string bytes(signature_offset + 4 + pattern_bytes, '\0');
    bytes[order_count_offset] = 1;
    bytes.replace(signature_offset, 4, "M.K.");
    return bytes;
}

}  // namespace

OpenedSong open_tracker_module(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                           reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (probe != openmpt::probe_file_header_result_success)
        return song;
    try {
        auto decoder = std::make_unique<TrackerDecoder>();
        discarded_log.str("");
        decoder->module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), discarded_log);
        int index = track_index_for(request, decoder->module->get_num_subsongs());
        if (index < 0) {
            song.result = no_track_result(request);
            return song;
        }
        decoder->module->select_subsong(index);
        decoder->module->set_repeat_count(request.loop ? -1 : 0);
        decoder->module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                                          request.interpolation_taps);
        song.decoder = std::move(decoder);
        song.result = SongOpenResult::ok;
    } catch (const openmpt::exception&) {
        song.result = SongOpenResult::not_playable;
    }
    return song;
}

void prepare_tracker_decoder()
{
    try {
        std::string bytes = empty_module();
        openmpt::module module(bytes.data(), bytes.size(), discarded_log);
        std::int16_t frames[2 * 16];
        module.read_interleaved_stereo(output_sample_rate, 16, frames);
    } catch (const openmpt::exception&) {
    }
}
