// The probe's entry for register logs: S98, and VGM/VGZ files that use the YM2203 or YM2608.
#include "host/music_driver/register_log_decoder.h"
#include "host/register_logs/log_opening.h"

OpenedSong open_register_log_music(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    register_logs::LogRead log = register_logs::open_register_log(bytes, largest_song_bytes);
    switch (log.result) {
    case register_logs::ReadResult::ok: break;
    case register_logs::ReadResult::too_large: song.result = SongOpenResult::not_enough_memory; return song;
    case register_logs::ReadResult::not_this_format: return song;
    case register_logs::ReadResult::damaged: song.claimed = true; return song;
    }
    // A log holds one song: number 1.
    if (track_index_for(request, 1) < 0) {
        song.result = SongOpenResult::number_out_of_range;
        return song;
    }
    song.decoder = make_register_log_decoder(std::move(log.format), request.loop, opn::make_chip);
    song.result = SongOpenResult::ok;
    return song;
}
