// The probe's entry for FM songs: their timed writes played on our own YM2203 and YM2608.
#include "host/music_driver/register_log_decoder.h"
#include "host/music_driver/song_writes.h"

OpenedSong open_fm_music(const std::string& bytes, const SongRequest& request)
{
    OpenedWrites opened = open_timed_writes(bytes, request);
    OpenedSong song;
    song.result = opened.result;
    song.claimed = opened.claimed;
    song.notices = std::move(opened.notices);
    if (opened.result == SongOpenResult::ok)
        song.decoder = make_timed_writes_decoder(std::move(opened.writes), opn::make_chip);
    return song;
}
