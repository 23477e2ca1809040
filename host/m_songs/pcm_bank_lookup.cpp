/*
 * Turns the PCM file names in a song's memos into loaded banks in prepared.setup. A lookup first
 * asks whether the song has the part and, except for the drums, whether the board plays it; only
 * then does it search beside the song. Banks for part J and the 8-channel parts are told apart by
 * their first bytes, so the extension merely steers the search. What became of a name goes to
 * prepared.companions, and what the user should hear of to prepared.notices. A bank that fails
 * leaves its place in the setup as it was.
 */
#include "host/m_songs/pcm_bank_lookup.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "host/m_songs/companions/adpcm_bank.h"
#include "host/m_songs/companions/companion_search.h"
#include "host/m_songs/song_bytes.h"
#include "host/pcm_sources/pvi_bank.h"
#include "host/pcm_sources/pzi_bank.h"
#include "host/register_logs/log_text.h"

namespace m_songs {
namespace {

// As the first byte of part J's data, this marks a song with 8-channel parts; mixer_banks looks
// for it there.
constexpr uint8_t mixer_parts_command = 0xB4;
constexpr uint8_t pps_name_separator = 0xFE;
// `none` stands for unreadable bytes as well as for an unknown beginning; part_j_bank reports both
// as damaged.
enum class BankKind { none, adpcm, board_pcm, pvi, pzi };

// Goes by the leading bytes alone. The size is compared first, so a file shorter than the text is
// never read past its end.
BankKind kind_of(const std::vector<uint8_t>& bytes)
{
    auto begins = [&](const char* text) {
        size_t length = std::strlen(text);
        return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
    };
    if (begins("PCM86 DATA"))
        return BankKind::board_pcm;
    if (begins("PVI2"))
        return BankKind::pvi;
    if (begins("PZI1"))
        return BankKind::pzi;
    if (begins("ADPCM "))  // all the loader checks of a .PPC bank's identity
        return BankKind::adpcm;
    return BankKind::none;
}

// The extension with its dot, in capitals, or "" without one. A dot before the last separator
// belongs to a directory: `A.B\SONG` gives "", `A.B\SONG.pvi` gives ".PVI".
std::string upper_extension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t separator = name.find_last_of("\\/:");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return "";
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

// A file that was found but could not be read still makes a Found, so it is reported as damaged
// and not as missing.
struct Found {
    std::string path;
    std::optional<std::vector<uint8_t>> bytes;  // nullopt: unreadable
};

// The first of the names (`name` with each extension; "" for the name as written) found.
std::optional<Found> find_first(const std::string& song_path, const std::string& name,
                                const std::vector<std::string_view>& extensions)
{
    if (auto path = find_companion_file(song_path, name, extensions))
        return Found{*path, read_companion_file(*path)};
    return std::nullopt;
}

// The original loader's order for the 8-channel banks: the kind written first, then the other.
std::vector<std::string_view> mixer_extensions(const std::string& name)
{
    std::string extension = upper_extension(name);
    if (extension == ".PVI")
        return {".PVI", ".PZI"};
    // A name without an extension is searched like a .PZI; the bare name itself is not tried.
    if (extension == ".PZI" || extension.empty())
        return {".PZI", ".PVI"};
    return {"", ".PZI", ".PVI"};
}

// A .PPC bank in ADPCM memory as the loader leaves it.
BankInMemory in_memory(const AdpcmBank& bank, const std::string& path)
{
    BankInMemory loaded;
    for (size_t number = 0; number < loaded.samples.size(); ++number)
        loaded.samples[number] = {bank.samples[number].start_unit, bank.samples[number].stop_unit};
    // The image takes the file name without its directories. With no '/' in the path, npos + 1
    // wraps to 0 and the whole path is used.
    loaded.memory = adpcm_memory_image(bank, path.substr(path.find_last_of('/') + 1));
    return loaded;
}

// A .PVI as the loader takes it in place of a .PPC: its units moved up past the work area.
std::optional<BankInMemory> adpcm_bank_from_pvi(const pcm_sources::PviBank& pvi)
{
    BankInMemory bank;
    // Starting at the first unit keeps the size right for a bank without present samples: the
    // memory is then just the work area.
    uint32_t end = adpcm_bank_first_unit;
    for (size_t number = 0; number < pvi.samples.size(); ++number) {
        const pcm_sources::PviSample& sample = pvi.samples[number];
        if (!sample.present())
            continue;
        // The sum is held in 32 bits and checked before it is narrowed to 16, so a stop past the
        // memory cannot wrap round to a low unit. One such sample refuses the whole bank.
        uint32_t stop = sample.stop_unit + adpcm_bank_first_unit;
        if (stop >= adpcm_memory_units)
            return std::nullopt;
        bank.samples[number] = {static_cast<uint16_t>(sample.start_unit + adpcm_bank_first_unit),
                                static_cast<uint16_t>(stop)};
        // Stop units are inclusive, hence the + 1: a highest stop of 99 needs 100 units.
        end = std::max(end, stop + 1);
    }
    bank.memory.assign(end * adpcm_unit_bytes, 0);
    // Data beyond the last used unit is dropped, and data that ends early leaves zeros behind it.
    // The subtraction cannot go below zero, since `end` is at least adpcm_bank_first_unit.
    size_t data = std::min(pvi.data.size(), bank.memory.size() - adpcm_bank_first_unit * adpcm_unit_bytes);
    std::copy_n(pvi.data.begin(), data, bank.memory.begin() + adpcm_bank_first_unit * adpcm_unit_bytes);
    return bank;
}

// Reads the two kinds the mixer plays; another kind gives nullopt, as does a failed read. `damage`
// is written only on success.
std::optional<pcm_sources::PcmVoiceBank> voices_of(const std::vector<uint8_t>& bytes, BankKind kind,
                                                   pcm_sources::BankDamage& damage)
{
    if (kind == BankKind::pzi) {
        if (auto bank = pcm_sources::read_pzi_bank(bytes)) {
            damage = bank->damage;
            return pcm_sources::pzi_voices(*bank);
        }
    } else if (kind == BankKind::pvi) {
        if (auto bank = pcm_sources::read_pvi_bank(bytes)) {
            damage = bank->damage;
            return pcm_sources::pvi_voices(*bank);
        }
    }
    return std::nullopt;
}

// Holds references to the song's path and the prepared song and a view of the file, so it must not
// outlive the arguments of find_pcm_banks.
class BankFinder {
public:
    BankFinder(PreparedSong& prepared, std::span<const uint8_t> file, const std::string& song_path, Board board)
        : prepared_(prepared), file_(file), song_path_(song_path), board_(board), traits_(board_traits(board))
    {
    }

    void part_j_bank();
    void mixer_banks();
    void drum_bank();

private:
    // Sets the problem and adds the notice; pushing the report stays with the caller. A problem
    // that is set also keeps part_j_bank from calling note_damage.
    void missing(CompanionReport& report, const std::string& what_plays_without)
    {
        report.problem = "not found";
        notice("PCM ファイル " + utf8(report.name) + " が見つかりません。" + what_plays_without);
    }
    void damaged(CompanionReport& report, const std::string& what_plays_without)
    {
        report.problem = "damaged";
        notice("PCM ファイル " + utf8(report.name) + " が壊れています。" + what_plays_without);
    }
    // For a bank that is used all the same: 2 samples dropped and 1 cut are told as 3.
    void note_damage(const CompanionReport& report, const pcm_sources::BankDamage& damage)
    {
        if (damage.any())
            notice("PCM ファイル " + utf8(report.name) + " の音色 " +
                   std::to_string(damage.dropped_samples + damage.cut_samples) +
                   " 個がファイルの外にあります。ファイルにある分だけ演奏します");
    }
    void notice(std::string text) { prepared_.notices.push_back(std::move(text)); }
    static std::string utf8(const std::string& name) { return register_logs::shift_jis_to_utf8(name); }
    // Holds for the 8-channel parts only. Part J's own .PVI or .PZI goes to the mixer without
    // asking this.
    bool mixer_on_board() const { return board_ == Board::standard || board_ == Board::pc9801_86; }

    PreparedSong& prepared_;
    std::span<const uint8_t> file_;
    const std::string& song_path_;
    Board board_;
    BoardTraits traits_;
};

void BankFinder::part_j_bank()
{
    const std::string& name = prepared_.memos.pcm_file;
    if (name.empty())
        return;
    std::string extension = upper_extension(name);
    bool for_mixer = extension == ".PVI" || extension == ".PZI";
    // A board without ADPCM memory looks for a .P86 even when the song names a .PPC: `DRUM.PPC` is
    // then tried as .P86, as written, and last as .PPC.
    bool for_board_pcm = !for_mixer && (extension == ".P86" || !traits_.adpcm_memory);
    CompanionReport report{for_mixer       ? "8-channel PCM bank of part J"
                           : for_board_pcm ? "86-board PCM bank"
                                           : "ADPCM bank",
                           name, "", ""};
    const std::string without = "PCM パート (J) なしで演奏します";
    std::optional<Found> found;
    // The part and the board are checked before the search, so a bank nobody would hear is not
    // reported as missing.
    if (!prepared_.layout.parts[part_j]) {
        report.problem = "no part uses it";
    } else if (!traits_.opna) {
        report.problem = "not played on this board";
    } else {
        found = for_mixer       ? find_first(song_path_, name, mixer_extensions(name))
                : for_board_pcm ? find_first(song_path_, name, {".P86", "", ".PPC"})
                                : find_first(song_path_, name, {".PPC", "", ".P86"});
        if (!found)
            missing(report, without);
    }
    if (!found) {
        prepared_.companions.push_back(report);
        return;
    }
    report.found_path = found->path;
    // Unreadable bytes become `none`, so the cases below that dereference found->bytes have bytes
    // to read.
    BankKind kind = found->bytes ? kind_of(*found->bytes) : BankKind::none;
    PcmBanks& banks = prepared_.setup.pcm;
    pcm_sources::BankDamage damage;
    switch (kind) {
    case BankKind::adpcm:
        // The role is set again from the content, since the search may have found another kind
        // than the name suggested. The route stays at its default, adpcm_b.
        report.role = "ADPCM bank";
        if (!traits_.adpcm_memory) {
            report.problem = "not played on this board";
        } else if (auto bank = read_adpcm_bank(*found->bytes)) {
            prepared_.setup.bank = in_memory(*bank, found->path);
        } else {
            damaged(report, without);
        }
        break;
    case BankKind::board_pcm:
        report.role = "86-board PCM bank";
        if (board_ == Board::pc9801_73) {
            report.problem = "not played on this board";
        } else if (auto bank = pcm_sources::read_p86_bank(*found->bytes)) {
            // The damage is copied out before the bank is moved from.
            damage = bank->damage;
            banks.part_j = PcmRoute::board_pcm;
            banks.board_pcm = std::make_shared<pcm_sources::P86Bank>(std::move(*bank));
        } else {
            damaged(report, without);
        }
        break;
    case BankKind::pvi:
    case BankKind::pzi:
        if (board_ == Board::pc9801_73) {
            // The loader takes a .PVI of 8-bit memory in place of a .PPC.
            report.role = "ADPCM bank";
            auto pvi = kind == BankKind::pvi ? pcm_sources::read_pvi_bank(*found->bytes) : std::nullopt;
            if (kind == BankKind::pzi) {
                report.problem = "not played on this board";
            } else if (auto bank = pvi ? adpcm_bank_from_pvi(*pvi) : std::nullopt) {
                damage = pvi->damage;
                prepared_.setup.bank = std::move(*bank);
            } else {
                damaged(report, without);
            }
        } else if (auto voices = voices_of(*found->bytes, kind, damage)) {
            report.role = "8-channel PCM bank of part J";
            // Part J's bank has a place of its own, apart from the two banks of the 8-channel
            // parts.
            banks.part_j = PcmRoute::mixer;
            banks.emulated = std::make_shared<pcm_sources::PcmVoiceBank>(std::move(*voices));
        } else {
            damaged(report, without);
        }
        break;
    case BankKind::none:
        damaged(report, without);
        break;
    }
    // A bank that was refused already has its problem, so the count of bad samples is told only
    // for one that was taken.
    if (report.problem.empty())
        note_damage(report, damage);
    prepared_.companions.push_back(report);
}

void BankFinder::mixer_banks()
{
    const std::string& names = prepared_.memos.eight_channel_file;
    if (names.empty())
        return;
    std::optional<int32_t> part_j_start = prepared_.layout.parts[part_j];
    SongBytes song(file_);
    // Without a part J there is no byte to look at, and so no 8-channel parts.
    bool has_parts = part_j_start && song.at(*part_j_start) == mixer_parts_command;
    // Set before the search, so it stays true even if neither bank is found.
    prepared_.setup.pcm.mixer_parts = has_parts && mixer_on_board();
    // Split at the first comma only, which gives at most two names for the two places in `mixer`:
    // "A,B" gives A and B. Without a comma the whole text is one name.
    size_t comma = names.find(',');
    std::vector<std::string> each = {names.substr(0, comma)};
    if (comma != std::string::npos)
        each.push_back(names.substr(comma + 1));
    const std::string without = "8 チャネル PCM のパートはその音色なしで演奏します";
    // The index is also the bank's place in the mixer; when the first file is missing, the second
    // still goes to place 1.
    for (size_t which = 0; which < each.size(); ++which) {
        CompanionReport report{"8-channel PCM bank", each[which], "", ""};
        if (!has_parts) {
            report.problem = "no part uses it";
        } else if (!mixer_on_board()) {
            report.problem = "not played on this board";
        } else if (auto found = find_first(song_path_, each[which], mixer_extensions(each[which]))) {
            report.found_path = found->path;
            pcm_sources::BankDamage damage;
            BankKind kind = found->bytes ? kind_of(*found->bytes) : BankKind::none;
            // A readable file of another kind, such as an ADPCM bank, gives no voices and is
            // reported as damaged.
            if (auto voices = found->bytes ? voices_of(*found->bytes, kind, damage) : std::nullopt) {
                prepared_.setup.pcm.mixer[which] = std::make_shared<pcm_sources::PcmVoiceBank>(std::move(*voices));
                note_damage(report, damage);
            } else {
                damaged(report, without);
            }
        } else {
            missing(report, without);
        }
        prepared_.companions.push_back(report);
    }
}

void BankFinder::drum_bank()
{
    const std::string& names = prepared_.memos.pps_file;
    if (names.empty())
        return;
    // Only the name before the separator is loaded; without a separator it is the whole text.
    std::string name = names.substr(0, names.find(static_cast<char>(pps_name_separator)));
    if (name.empty())
        return;
    CompanionReport report{"SSG-PCM drums", name, "", ""};
    const std::string without = "リズムは SSG ドラムで演奏します";
    if (!prepared_.layout.parts[part_k]) {
        report.problem = "no part uses it";
    } else if (auto found = find_first(song_path_, name, {".PPS", ""})) {
        report.found_path = found->path;
        // kind_of does not know this format, so the reader alone decides whether the file is a
        // drum bank.
        auto bank = found->bytes ? pcm_sources::read_pps_bank(*found->bytes) : std::nullopt;
        if (bank) {
            note_damage(report, bank->damage);
            prepared_.setup.pcm.drums = std::make_shared<pcm_sources::PpsBank>(std::move(*bank));
        } else {
            damaged(report, without);
        }
    } else {
        missing(report, without);
    }
    prepared_.companions.push_back(report);
}

}  // namespace

// The three lookups fill different fields and do not need one another; their order sets the order
// of the reports and notices.
void find_pcm_banks(PreparedSong& prepared, std::span<const uint8_t> file, const std::string& song_path, Board board)
{
    BankFinder finder(prepared, file, song_path, board);
    finder.part_j_bank();
    finder.mixer_banks();
    finder.drum_bank();
}

}  // namespace m_songs
