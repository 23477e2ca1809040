// The facts of game-console music, from libgme: its system, voices, names and times.
#include <gme/gme.h>

#include "host/music_driver/song_description.h"

namespace {

// Leaves out empty fields: libgme gives an empty string for what the file does not say.
void add_memo(SongFacts& facts, const char* label, const char* value)
{
    if (value != nullptr && *value != '\0')
        facts.memos.push_back(std::string(label) + ": " + as_utf8(value));
}

}  // namespace

// Recognises the file by its header as the decoder does, then loads it without starting a track:
// names and times come from gme_track_info alone.
DescribedSong describe_console_music(const std::string& bytes, const SongRequest& request)
{
    DescribedSong described;
    if (bytes.size() < 4)
        return described;
    const char* extension = gme_identify_header(bytes.data());
    gme_type_t type = extension != nullptr && *extension != '\0' ? gme_identify_extension(extension) : nullptr;
    if (type == nullptr)
        return described;
    // Set as soon as the header is known, so a file that then fails to load still counts as
    // console music.
    described.claimed = true;
    Music_Emu* emulator = gme_new_emu(type, output_sample_rate);
    if (emulator == nullptr) {
        described.result = SongOpenResult::not_enough_memory;
        return described;
    }
    gme_info_t* info = nullptr;
    // Stays -1 when loading fails; the facts are then skipped, but the emulator is still deleted
    // at the end.
    int index = -1;
    if (gme_load_data(emulator, bytes.data(), static_cast<long>(bytes.size())) == nullptr) {
        index = track_index_for(request, gme_track_count(emulator));
        described.result = index < 0 ? no_track_result(request) : SongOpenResult::ok;
    }
    if (index >= 0 && gme_track_info(emulator, &info, index) == nullptr && info != nullptr) {
        SongFacts& facts = described.facts;
        std::string system = gme_type_system(type);
        facts.format = std::string(gme_type_extension(type)) + " (" + system + ")";
        for (int voice = 0; voice < gme_voice_count(emulator); ++voice)
            facts.parts.push_back(gme_voice_name(emulator, voice));
        facts.title = as_utf8(info->song);
        facts.composer = as_utf8(info->author);
        add_memo(facts, "game", info->game);
        // Compares the texts: the file's own system name is worth a memo only where it differs
        // from the one already in the format.
        if (system != info->system)
            add_memo(facts, "system", info->system);
        add_memo(facts, "copyright", info->copyright);
        add_memo(facts, "comment", info->comment);
        add_memo(facts, "logged by", info->dumper);
        // Times are in milliseconds, and a negative one is unknown. The length of a looping track
        // is one pass: an intro of 5000 and a loop of 60000 give 65.0 s, of which 60.0 s loop.
        if (info->intro_length >= 0 && info->loop_length > 0) {
            facts.length_seconds = (info->intro_length + info->loop_length) / 1000.0;
            facts.loop_seconds = info->loop_length / 1000.0;
        } else if (info->length > 0) {
            facts.length_seconds = info->length / 1000.0;
        }
        int tracks = gme_track_count(emulator);
        // A single track needs no note; 12 tracks give "12 tracks (music numbers 1-12)".
        if (tracks > 1)
            facts.notes.push_back(std::to_string(tracks) + " tracks (music numbers 1-" + std::to_string(tracks) + ")");
        // The info block is the caller's to free, and only after the last of its strings has been
        // read.
        gme_free_info(info);
    }
    gme_delete(emulator);
    return described;
}
