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

}  // namespace

OpenedSong open_tracker_module(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                           reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (probe != openmpt::probe_file_header_result_success) return song;
    try {
        auto decoder = std::make_unique<TrackerDecoder>();
        discarded_log.str("");
        decoder->module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), discarded_log);
        int index = track_index_for(request, decoder->module->get_num_subsongs());
        if (index < 0) {
            song.result = SongOpenResult::number_out_of_range;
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
