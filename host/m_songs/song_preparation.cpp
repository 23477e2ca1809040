#include "host/m_songs/song_preparation.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "host/m_songs/adpcm_bank.h"
#include "host/m_songs/companion_lookup.h"
#include "host/register_logs/log_text.h"

namespace m_songs {
namespace {

constexpr size_t largest_companion_bytes = 4 * 1024 * 1024;

std::optional<std::vector<uint8_t>> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > largest_companion_bytes)
            return std::nullopt;
    }
    return bytes;
}

bool any_fm_part(const SongLayout& layout)
{
    for (int slot = part_a; slot <= part_f; ++slot)
        if (layout.parts[static_cast<size_t>(slot)])
            return true;
    return false;
}

void find_voices(PreparedSong& prepared, const std::string& song_path)
{
    if (prepared.layout.voices || !any_fm_part(prepared.layout))
        return;
    CompanionReport report{"voices", "", "", ""};
    std::optional<std::string> path = find_voice_file(song_path);
    std::string shown = with_extension(song_path.substr(song_path.find_last_of('/') + 1), ".FF");
    report.name = shown;
    if (!path) {
        report.problem = "not found";
        prepared.notices.push_back("音色ファイル " + register_logs::shift_jis_to_utf8(shown) +
                                   " が見つかりません。FM 音源は音色なしで演奏します");
    } else {
        report.found_path = *path;
        std::optional<std::vector<uint8_t>> bytes = read_file(*path);
        if (bytes && !bytes->empty()) {
            prepared.setup.voices = VoiceRecords::from_voice_file(*bytes);
        } else {
            report.problem = "damaged";
            prepared.notices.push_back("音色ファイル " + register_logs::shift_jis_to_utf8(shown) +
                                       " が読めません。FM 音源は音色なしで演奏します");
        }
    }
    prepared.companions.push_back(report);
}

void find_bank(PreparedSong& prepared, const std::string& song_path, Board board)
{
    const std::string& name = prepared.memos.pcm_file;
    if (name.empty())
        return;
    CompanionReport report{"ADPCM bank", name, "", ""};
    BoardTraits traits = board_traits(board);
    if (!prepared.layout.parts[part_j]) {
        report.problem = "no ADPCM part uses it";
    } else if (!traits.adpcm_memory) {
        report.problem = "not played on this board";
    } else {
        std::optional<std::string> path = find_companion(song_path, with_extension(name, ".PPC"));
        if (!path)
            path = find_companion(song_path, name);
        std::string shown = register_logs::shift_jis_to_utf8(name);
        if (!path) {
            report.problem = "not found";
            prepared.notices.push_back("PCM ファイル " + shown + " が見つかりません。ADPCM パートなしで演奏します");
        } else {
            report.found_path = *path;
            std::optional<std::vector<uint8_t>> bytes = read_file(*path);
            std::optional<AdpcmBank> bank = bytes ? read_adpcm_bank(*bytes) : std::nullopt;
            if (bank) {
                prepared.setup.bank = std::move(*bank);
            } else {
                report.problem = "damaged";
                prepared.notices.push_back("PCM ファイル " + shown + " が壊れています。ADPCM パートなしで演奏します");
            }
        }
    }
    prepared.companions.push_back(report);
}

void list_unplayed(PreparedSong& prepared)
{
    if (!prepared.memos.pps_file.empty())
        prepared.companions.push_back({"SSG-PCM drums", prepared.memos.pps_file, "", "not played"});
    if (!prepared.memos.ppz_file.empty())
        prepared.companions.push_back({"8-channel PCM banks", prepared.memos.ppz_file, "", "not played"});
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
    SongBytes song(file);
    prepared.memos = read_song_memos(song, prepared.layout);
    prepared.setup.board = board;
    prepared.setup.loop = loop;
    find_voices(prepared, song_path);
    find_bank(prepared, song_path, board);
    list_unplayed(prepared);
    return prepared;
}

}  // namespace m_songs
