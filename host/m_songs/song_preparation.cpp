/*
 * Gathers what a song needs before it plays, in one pass from its bytes to a `PreparedSong`. The
 * layout comes first, since the memos and the voice search depend on it, and a song that fails
 * there goes back with only its result set. Companion files that are missing or damaged do not
 * fail the song: they leave a report and a notice, and the result stays ok.
 */
#include "host/m_songs/song_preparation.h"

#include <algorithm>

#include "host/m_songs/companions/companion_search.h"
#include "host/m_songs/companions/voice_file.h"
#include "host/m_songs/pcm_bank_lookup.h"
#include "host/register_logs/log_text.h"

namespace m_songs {
namespace {

bool any_fm_part(const SongLayout& layout)
{
    for (int slot = part_a; slot <= part_f; ++slot)
        if (layout.parts[static_cast<size_t>(slot)])
            return true;
    return false;
}

// The name a song's voice file has: the song's own with `.FF`.
std::string voice_file_name(const std::string& song_path)
{
    std::string name = song_path.substr(song_path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    // `song.M` gives `song.FF`; a name whose only dot comes first is kept whole, so `.abc` gives
    // `.abc.FF`.
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".FF";
}

void find_voices(PreparedSong& prepared, const std::string& song_path)
{
    // A song that holds its own voices, or has no data in parts A to F, needs no voice file, so it
    // gets neither a search nor a report.
    if (prepared.layout.voices || !any_fm_part(prepared.layout))
        return;
    std::string shown = voice_file_name(song_path);
    CompanionReport report{"voices", shown, "", ""};
    std::optional<std::string> path = find_voice_file(song_path);
    if (!path) {
        report.problem = "not found";
        prepared.notices.push_back("音色ファイル " + register_logs::shift_jis_to_utf8(shown) +
                                   " が見つかりません。FM 音源は音色なしで演奏します");
    } else {
        report.found_path = *path;
        // The report now carries the name of the file really found, in place of the one looked
        // for.
        report.name = path->substr(path->find_last_of('/') + 1);
        std::optional<std::vector<uint8_t>> bytes = read_companion_file(*path);
        // A file that cannot be read and one that cannot be parsed both end up as nullopt, and so
        // as damaged.
        std::optional<VoiceFile> voices = bytes ? read_voice_file(*bytes) : std::nullopt;
        if (voices) {
            prepared.setup.voices = VoiceRecords::from_voice_file(*voices);
        } else {
            report.problem = "damaged";
            prepared.notices.push_back("音色ファイル " + register_logs::shift_jis_to_utf8(report.name) +
                                       " が壊れています。FM 音源は音色なしで演奏します");
        }
    }
    // Success is reported too; an empty `problem` tells it apart.
    prepared.companions.push_back(report);
}

}  // namespace

PreparedSong prepare_song(std::span<const uint8_t> file, const std::string& song_path, Board board, bool loop)
{
    PreparedSong prepared;
    LayoutReading reading = read_song_layout(file);
    prepared.result = reading.result;
    if (reading.result != LayoutResult::ok)
        return prepared;
    prepared.layout = reading.layout;
    prepared.has_notes = std::any_of(prepared.layout.parts.begin(), prepared.layout.parts.end(),
                                     [](const std::optional<int32_t>& part) { return part.has_value(); });
    // `SongBytes` drops the format byte, so the layout's positions fit it without adjustment.
    SongBytes song(file);
    prepared.memos = read_song_memos(song, prepared.layout);
    prepared.setup.board = board;
    prepared.setup.loop = loop;
    find_voices(prepared, song_path);
    find_pcm_banks(prepared, file, song_path, board);
    return prepared;
}

}  // namespace m_songs
