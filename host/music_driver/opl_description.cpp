// The facts of AdLib music, from AdPlug: its kind, names and length.
#include <adplug/adplug.h>
#include <adplug/emuopl.h>
#include <memory>

#include "host/music_driver/song_description.h"

// Asks AdPlug for the same player as open_opl_music() but renders nothing, reading only its texts
// and length. The chip stands before the player because the player keeps a pointer to it and must
// be destroyed first.
DescribedSong describe_opl_music(const std::string& bytes, const SongRequest& request)
{
    (void)bytes;  // the OPL players read the file themselves and decide by its content
    DescribedSong described;
    CEmuopl chip(output_sample_rate, true, true);
    std::unique_ptr<CPlayer> player(CAdPlug::factory(request.host_path, &chip));
    if (!player)
        return described;
    // Set before the number is checked, so a bad music number is reported against a file known to
    // be OPL music.
    described.claimed = true;
    int subsongs = static_cast<int>(player->getsubsongs());
    int index = track_index_for(request, subsongs < 1 ? 1 : subsongs);
    if (index < 0) {
        described.result = SongOpenResult::number_out_of_range;
        return described;
    }
    SongFacts& facts = described.facts;
    facts.format = as_utf8(player->gettype());
    facts.chips.push_back("OPL2 (AdPlug's emulation)");
    facts.title = as_utf8(player->gettitle());
    facts.composer = as_utf8(player->getauthor());
    std::string description = as_utf8(player->getdesc());
    if (!description.empty())
        facts.memos.push_back(description);
    // songlength() counts milliseconds: 90500 becomes 90.5.
    facts.length_seconds = player->songlength(index) / 1000.0;
    if (subsongs > 1)
        facts.notes.push_back(std::to_string(subsongs) + " subsongs (music numbers 1-" + std::to_string(subsongs) +
                              ")");
    described.result = SongOpenResult::ok;
    return described;
}
