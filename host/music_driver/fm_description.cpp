// The facts of an FM song: its chips, the parts its writes sound, its tags, and its length and
// loop from one pass of its writes.
#include <cstdio>
#include <set>

#include "host/music_driver/rhythm_drums.h"
#include "host/music_driver/song_description.h"
#include "host/music_driver/song_writes.h"
#include "host/music_driver/writes_pass.h"
#include "host/opn/register_map.h"
#include "host/register_logs/s98_layout.h"

namespace {

namespace reg = opn::reg;
using register_logs::LogChip;

// The longest pass walked for its length.
constexpr double longest_walk_seconds = 24 * 3600.0;

// A level register with any of these bits set can be heard: either its fixed level is above zero
// or the envelope drives it.
constexpr uint8_t ssg_level_bits = reg::ssg_level_fixed.mask() | reg::ssg_level_uses_envelope;
constexpr int ssg_channels = 3;

// The parts of one chip that sound, in the order they are listed.
enum Part { fm_first = 0, ssg_first = 6, rhythm = 9, adpcm = 10, part_count = 11 };

// Follows a song's register writes and remembers which parts of which chip sounded at least once.
// Waits and memory writes are ignored, since only the fact of sounding counts, not when or for how
// long. Chips are indexed as in the list given to the constructor.
class PartsHeard : public PassSink {
public:
    explicit PartsHeard(const std::vector<LogChip>& chips)
    {
        for (const LogChip& chip : chips) {
            chips_.emplace_back();
            chips_.back().opna = chip.type == opn::ChipType::ym2608;
        }
    }
    void write_register(int chip, int port, uint8_t address, uint8_t data) override;
    void write_memory(int, size_t, std::span<const uint8_t>) override { }
    void wait(uint64_t) override { }
    bool heard(size_t chip, int part) const { return chips_[chip].heard.count(part) != 0; }

private:
    // The starting values are silent: a mixer of 0xFF has its "off" bits set and the levels are
    // zero, so an SSG channel counts only after writes have opened both.
    struct ChipState {
        bool opna = false;  // the parts beyond the YM2203's are there
        std::set<int> heard;
        uint8_t mixer = 0xFF;
        uint8_t levels[ssg_channels] = {0, 0, 0};
    };
    void check_ssg(ChipState& chip);
    std::vector<ChipState> chips_;
};

void PartsHeard::check_ssg(ChipState& chip)
{
    for (int channel = 0; channel < ssg_channels; ++channel) {
        unsigned bit = 1u << channel;
        // The mixer's bits switch sound off, so a clear bit means on: a tone-off field of binary
        // 101 leaves the tone of channel 1 alone sounding.
        bool tone_or_noise = !(reg::ssg_mixer_tone_off.get(chip.mixer) & bit) ||
                             !(reg::ssg_mixer_noise_off.get(chip.mixer) & bit);
        if (tone_or_noise && (chip.levels[channel] & ssg_level_bits) != 0)
            chip.heard.insert(ssg_first + channel);
    }
}

void PartsHeard::write_register(int chip, int port, uint8_t address, uint8_t data)
{
    ChipState& state = chips_[chip];
    // Port 1 has its own registers at the same addresses, so it must be left before the tests
    // below; only an ADPCM start on a YM2608 matters there.
    if (port == 1) {
        if (state.opna && address == reg::adpcm_control1 && (data & reg::adpcm_start))
            state.heard.insert(adpcm);
        return;
    }
    int channel = reg::key_on_channel(data);
    // A key-on counts only with at least one slot switched on, since a write without slots is a
    // key-off. key_on_channel is negative for a value that names no channel, and a YM2203 has only
    // the first bank's channels.
    if (address == reg::key_on && reg::key_on_slots.get(data) && channel >= 0 &&
        (state.opna || channel < reg::channels_per_bank))
        state.heard.insert(fm_first + channel);
    if (state.opna && address == reg::rhythm_key && reg::rhythm_key_strikes(data))
        state.heard.insert(rhythm);
    if (address == reg::ssg_mixer)
        state.mixer = data;
    if (address >= reg::ssg_level && address < reg::ssg_level + ssg_channels)
        state.levels[address - reg::ssg_level] = data;
    // Level and mixer may be written in either order, so both lead to the check, after the new
    // value has been stored.
    if (address == reg::ssg_mixer || (address >= reg::ssg_level && address < reg::ssg_level + ssg_channels))
        check_ssg(state);
}

// Parts are numbered through and listed from 1 within their group: part 7 is 7 - 6 + 1, "SSG 2".
std::string part_name(int part)
{
    if (part < ssg_first)
        return "FM " + std::to_string(part - fm_first + 1);
    if (part < rhythm)
        return "SSG " + std::to_string(part - ssg_first + 1);
    return part == rhythm ? "rhythm" : "ADPCM";
}

std::string chip_line(const LogChip& chip)
{
    std::string line = std::string(chip.type == opn::ChipType::ym2203 ? "YM2203" : "YM2608") + " at " +
                       std::to_string(chip.clock) + " Hz";
    // The text names the side that is left: a chip muted on the left is heard on the right only.
    if (chip.left_muted)
        line += ", on the right only";
    if (chip.right_muted)
        line += ", on the left only";
    return line;
}

// A tag's name as a listener reads it.
std::string tag_label(const std::string& key)
{
    namespace s98 = register_logs::s98;
    if (key == s98::game_key)
        return "game";
    if (key == s98::system_key)
        return "system";
    if (key == s98::year_key)
        return "date";
    if (key == s98::dumper_key)
        return "logged by";
    if (key == s98::comment_key)
        return "comment";
    // A tag without a label of its own is shown under its key.
    return key;
}

void add_tags(const register_logs::LogLayout& layout, SongFacts& facts)
{
    facts.title = layout.title;
    for (const auto& [key, value] : layout.tags) {
        // The artist tag fills the composer line; the remaining tags become labelled memos such as
        // "game: ...".
        if (key == register_logs::s98::artist_key)
            facts.composer = value;
        else
            facts.memos.push_back(tag_label(key) + ": " + value);
    }
}

}  // namespace

// Opens the song's writes, walks them once with PartsHeard listening, and fills the facts from the
// layout and the walk. The result and the claimed flag are passed on even when opening fails, and
// the facts then stay empty.
DescribedSong describe_fm_song(const std::string& bytes, const SongRequest& request)
{
    DescribedSong described;
    SongRequest looping = request;
    looping.loop = true;  // the loop point shows itself where the song comes back to it
    OpenedWrites opened = open_register_log_writes(bytes, looping);
    described.result = opened.result;
    described.claimed = opened.claimed;
    if (opened.result != SongOpenResult::ok)
        return described;
    SongFacts& facts = described.facts;
    const register_logs::LogLayout& layout = opened.writes->layout();
    facts.format = opened.format;
    for (const LogChip& chip : layout.chips)
        facts.chips.push_back(chip_line(chip));
    add_tags(layout, facts);
    PartsHeard parts(layout.chips);
    double per_second = static_cast<double>(layout.units_per_second);
    // The limit is given in the log's own time units: at 1000 units per second a day is
    // 86,400,000. The walk has to come before the heard() calls below, which read what it
    // collected.
    WritesPass pass = walk_one_pass(*opened.writes, parts, static_cast<uint64_t>(longest_walk_seconds * per_second));
    bool rhythm_heard = false;
    for (size_t chip = 0; chip < layout.chips.size(); ++chip) {
        rhythm_heard = rhythm_heard || parts.heard(chip, rhythm);
        for (int part = 0; part < part_count; ++part) {
            if (!parts.heard(chip, part))
                continue;
            // A chip number is added only when there are several chips, as in "chip 2 FM 1".
            std::string prefix = layout.chips.size() > 1 ? "chip " + std::to_string(chip + 1) + " " : "";
            facts.parts.push_back(prefix + part_name(part));
        }
    }
    // length_seconds stays unset here, which facts_text prints as "not known".
    if (pass.end == WritesPass::End::too_long) {
        facts.notes.push_back("it plays longer than a day without an end");
    } else {
        facts.length_seconds = static_cast<double>(pass.length_units) / per_second;
        // The loop lasts from the loop point to the end of the pass: with 90000 units in all, a
        // loop point at 30000 and 1000 units per second it is 60 seconds.
        if (pass.loop_units)
            facts.loop_seconds = static_cast<double>(pass.length_units - *pass.loop_units) / per_second;
        else
            facts.notes.push_back("it plays once, without a loop");
    }
    facts.notes.insert(facts.notes.end(), opened.notices.begin(), opened.notices.end());
    // The drums are looked up only if a rhythm strike was heard on some chip; having a YM2608 in
    // the log is not enough.
    if (rhythm_heard)
        add_rhythm_drums(request.host_path, facts);
    return described;
}
