#include "host/music_driver/song_writes.h"

OpenedWrites open_timed_writes(const std::string& bytes, const SongRequest& request)
{
    using Opener = OpenedWrites (*)(const std::string&, const SongRequest&);
    OpenedWrites opened;
    // The compiled .M songs have no signature: they come after the logs.
    for (Opener opener : {open_register_log_writes, open_m_song_writes}) {
        opened = opener(bytes, request);
        if (opened.result != SongOpenResult::not_playable || opened.claimed)
            return opened;
    }
    return opened;
}
