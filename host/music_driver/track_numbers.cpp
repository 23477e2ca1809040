// Music numbers as the decoders count their tracks.
#include "host/music_driver/song_decoder.h"

int track_index_for(const SongRequest& request, int track_count)
{
    if (!request.number_given)
        return track_count > 0 ? 0 : -1;
    if (request.music_number < 1 || request.music_number > track_count)
        return -1;
    return request.music_number - 1;
}

SongOpenResult no_track_result(const SongRequest& request)
{
    return request.number_given ? SongOpenResult::number_out_of_range : SongOpenResult::not_playable;
}
