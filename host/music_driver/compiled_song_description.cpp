// The facts of a compiled .M song: its memo strings, parts, companion files and lengths, as its
// sequencer knows them.
#include "host/music_driver/m_song_opening.h"
#include "host/music_driver/song_description.h"

DescribedSong describe_compiled_song(const std::string& bytes, const SongRequest& request)
{
    DescribedSong described;
    SongOpenResult result = SongOpenResult::not_playable;
    std::optional<SongFacts> facts = describe_m_song(bytes, request, result);
    if (!facts)
        return described;
    described.claimed = true;
    described.result = result;
    described.facts = std::move(*facts);
    return described;
}
