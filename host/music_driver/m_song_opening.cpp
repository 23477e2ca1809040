// The probe's entry for the compiled `.M` songs, and their facts for music-render -i.
#include "host/music_driver/m_song_opening.h"

#include <cmath>
#include <span>

#include "host/m_songs/song_preparation.h"
#include "host/music_driver/register_log_decoder.h"
#include "host/music_driver/rhythm_drums.h"
#include "host/opn/register_map.h"
#include "host/register_logs/log_text.h"

namespace {

// How long a song is followed to measure its length and loop.
constexpr double longest_measured_seconds = 6 * 3600.0;

// The standard board, and any value not listed, end up at the return below.
m_songs::Board board_of(SoundBoard board)
{
    switch (board) {
    case SoundBoard::pc9801_26k:
        return m_songs::Board::pc9801_26k;
    case SoundBoard::pc9801_86:
        return m_songs::Board::pc9801_86;
    case SoundBoard::pc9801_73:
        return m_songs::Board::pc9801_73;
    case SoundBoard::standard:
        break;
    }
    return m_songs::Board::standard;
}

// Only a view: the string must stay alive and unchanged while the span is in use.
std::span<const uint8_t> bytes_of(const std::string& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Hears nothing but whether the rhythm section is keyed.
struct RhythmKeySink : register_logs::LogSink {
    void write_register(int, int port, uint8_t address, uint8_t data) override
    {
        namespace reg = opn::reg;
        // The key register is on port 0; the same address on port 1 is something else. Once set,
        // the flag stays set for the rest of the song.
        if (port == 0 && address == reg::rhythm_key && reg::rhythm_key_strikes(data))
            rhythm_keyed = true;
    }
    void write_memory(int, size_t, std::span<const uint8_t>) override { }
    bool rhythm_keyed = false;
};

struct Lengths {
    std::optional<double> length;
    std::optional<double> loop;
};

// Follows the song without sound, its writes to `sink`: the end of its first pass, and of its
// second; nullopt when the bytes are no song its sequencer plays.
std::optional<Lengths> measure(std::span<const uint8_t> file, const m_songs::SequencerSetup& setup,
                               register_logs::LogSink& sink)
{
    // Takes over only the board and the voices. The PCM banks and the rest of the setup stay at
    // their defaults, as timing is all that is wanted here.
    m_songs::SequencerSetup silent;
    silent.board = setup.board;
    silent.voices = setup.voices;
    std::unique_ptr<m_songs::Sequencer> sequencer = m_songs::Sequencer::create(file, std::move(silent));
    if (!sequencer)
        return std::nullopt;
    Lengths lengths;
    // Kept as a double so that the divisions below give fractions of a second.
    double clock = sequencer->layout().units_per_second;
    auto longest = static_cast<uint64_t>(longest_measured_seconds * clock);
    std::optional<uint64_t> first_pass;
    // A song that has neither ended nor looped twice within the limit stops here, so the loop
    // always comes to an end.
    while (!sequencer->finished() && sequencer->now() < longest) {
        // Read before the run: a pass that ends during it is dated to the moment the run began,
        // not to the end of the wait that follows.
        uint64_t time = sequencer->now();
        uint8_t before = sequencer->passes();
        sequencer->run_to_wait(sink);
        uint8_t after = sequencer->passes();
        if (after == before)
            continue;
        // A pass count of 255 is taken as the song's end: its length is the whole time played and
        // `loop` stays empty.
        if (after == 255) {
            lengths.length = time / clock;
            return lengths;
        }
        if (!first_pass) {
            first_pass = time;
            lengths.length = time / clock;
        } else {
            // The first pass holds the intro and the loop, the second the loop alone. Passes
            // ending at 90 s and 150 s give a length of 90 and a loop of 60.
            lengths.loop = (time - *first_pass) / clock;
            return lengths;
        }
    }
    // Reached at the limit or when the sequencer finishes; what was not measured by then stays
    // empty.
    return lengths;
}

std::string utf8(const std::string& text)
{
    return register_logs::shift_jis_to_utf8(text);
}

// A lambda's type would carry this file's path into the program with clang; a function does not.
bool names_part_j(const std::string& part)
{
    // Only the start is compared, because describe_m_song may have changed the text in the
    // brackets by the time this is asked.
    return part.starts_with("J (");
}

// The 8-channel PCM parts: the pointers after B4h at the start of part J.
void add_mixer_parts(std::span<const uint8_t> file, const m_songs::PreparedSong& prepared,
                     std::vector<std::string>& parts)
{
    constexpr uint8_t mixer_parts_command = 0xB4;
    const std::optional<int32_t>& part_j = prepared.layout.parts[m_songs::part_j];
    m_songs::SongBytes song(file);
    // Without a part J, or with another command at its start, the song has no such parts and the
    // list stays as it is.
    if (!part_j || song.at(*part_j) != mixer_parts_command)
        return;
    // A part J that only starts them is no part of its own.
    constexpr uint8_t part_end = 0x80;
    // The command byte and eight two-byte pointers take up 17 bytes, so this is the first byte
    // after them. If the part ends there, J has no music of its own and leaves the list.
    if (song.at(*part_j + 17) == part_end)
        std::erase_if(parts, names_part_j);
    // Channel 3, for example, has its pointer at offset 1 + 2 * 3 = 7. A pointer of zero means the
    // channel is unused, and the number shown counts from 1.
    for (int channel = 0; channel < 8; ++channel)
        if (song.word_at(*part_j + 1 + 2 * channel, 0) != 0)
            parts.push_back("8-channel PCM " + std::to_string(channel + 1));
}

bool any_pcm_device(const m_songs::PcmBanks& banks)
{
    return banks.board_pcm || banks.emulated || banks.mixer[0] || banks.mixer[1] || banks.drums;
}

// The extra parts of FM channel 3 that the command at the start of part A starts.
int channel3_extras(std::span<const uint8_t> file, const m_songs::PreparedSong& prepared)
{
    constexpr uint8_t extra_parts = 0xC6;
    const std::optional<int32_t>& a = prepared.layout.parts[m_songs::part_a];
    m_songs::SongBytes song(file);
    // Only the very first command of part A is looked at; the same command later in the part is
    // not counted.
    if (!a || song.at(*a) != extra_parts)
        return 0;
    int count = 0;
    // Three two-byte pointers follow the command, at offsets 1, 3 and 5. Each one that is not zero
    // adds 1.
    for (int extra = 0; extra < 3; ++extra)
        count += song.word_at(*a + 1 + 2 * extra, 0) != 0;
    return count;
}

std::vector<std::string> parts_of(const m_songs::PreparedSong& prepared, SoundBoard board, int extras)
{
    // Indexed by the header's slot, so the order here must follow that of the header's parts and
    // of `part_letters`.
    static const char* const names[m_songs::header_part_count] = {"FM 1",  "FM 2",  "FM 3",  "FM 4",  "FM 5",  "FM 6",
                                                                  "SSG 1", "SSG 2", "SSG 3", "ADPCM", "rhythm"};
    std::vector<std::string> parts;
    for (int slot = 0; slot < m_songs::header_part_count; ++slot) {
        if (!prepared.layout.parts[static_cast<size_t>(slot)])
            continue;
        std::string name = names[slot];
        // On this board slots D to F are not FM channels 4 to 6 but further parts of channel 3.
        if (board == SoundBoard::pc9801_26k && slot >= m_songs::part_d && slot <= m_songs::part_f)
            name = "FM 3 extra";
        parts.push_back(std::string(1, m_songs::part_letters[slot]) + " (" + name + ")");
    }
    for (int extra = 1; extra <= extras; ++extra)
        parts.push_back("FM 3 extra part " + std::to_string(extra));
    return parts;
}

// What opening the prepared song as `request` asks answers, short of its sequencer.
SongOpenResult prepared_result(const m_songs::PreparedSong& prepared, const SongRequest& request)
{
    // A song that reads correctly but has no notes is refused as well.
    if (prepared.result != m_songs::LayoutResult::ok || !prepared.has_notes)
        return SongOpenResult::not_playable;
    // A compiled song holds one song: number 1.
    return track_index_for(request, 1) < 0 ? SongOpenResult::number_out_of_range : SongOpenResult::ok;
}

}  // namespace

OpenedWrites open_m_song_writes(const std::string& bytes, const SongRequest& request)
{
    OpenedWrites opened;
    m_songs::PreparedSong prepared = m_songs::prepare_song(bytes_of(bytes), request.host_path, board_of(request.board),
                                                           request.loop);
    if (prepared.result == m_songs::LayoutResult::not_this_format)
        return opened;
    // Set before the checks that can fail, so a damaged song is reported as such and not as a file
    // of another kind.
    opened.claimed = true;
    opened.result = prepared_result(prepared, request);
    if (opened.result != SongOpenResult::ok)
        return opened;
    // Holds for the early return below; it turns to ok only once a sequencer exists.
    opened.result = SongOpenResult::not_playable;
    std::unique_ptr<m_songs::Sequencer> sequencer = m_songs::Sequencer::create(bytes_of(bytes), prepared.setup);
    if (!sequencer)
        return opened;
    // Has to come before the move into `opened.writes`, which leaves `sequencer` empty.
    sequencer->set_title(utf8(prepared.memos.title));
    opened.writes = std::move(sequencer);
    opened.format = ".M";
    opened.notices = std::move(prepared.notices);
    opened.result = SongOpenResult::ok;
    return opened;
}

OpenedSong open_m_song(const std::string& bytes, const SongRequest& request)
{
    // A failed opening is passed on unchecked; play_timed_writes receives its result along with
    // the writes.
    return play_timed_writes(open_m_song_writes(bytes, request), request);
}

std::optional<SongFacts> describe_m_song(const std::string& bytes, const SongRequest& request)
{
    // For callers that do not need to know whether the song would open; the answer is dropped.
    SongOpenResult result = SongOpenResult::not_playable;
    return describe_m_song(bytes, request, result);
}

std::optional<SongFacts> describe_m_song(const std::string& bytes, const SongRequest& request, SongOpenResult& result)
{
    m_songs::Board board = board_of(request.board);
    m_songs::PreparedSong prepared = m_songs::prepare_song(bytes_of(bytes), request.host_path, board, request.loop);
    if (prepared.result == m_songs::LayoutResult::not_this_format)
        return std::nullopt;
    // From here on facts are returned even if the song cannot be played or its number is out of
    // range; `result` tells the caller which.
    result = prepared_result(prepared, request);
    SongFacts facts;
    facts.format = ".M";
    facts.board = m_songs::board_name(board);
    m_songs::BoardTraits traits = m_songs::board_traits(board);
    facts.chips.push_back(std::string(traits.opna ? "YM2608" : "YM2203") + " at " + std::to_string(traits.clock) +
                          " Hz");
    // A layout that failed to read has no parts to list and nothing to measure, so only the
    // format, board and chip are described.
    if (prepared.result != m_songs::LayoutResult::ok) {
        facts.notes.push_back("damaged or for another machine: not playable");
        return facts;
    }
    facts.parts = parts_of(prepared, request.board, channel3_extras(bytes_of(bytes), prepared));
    for (std::string& part : facts.parts)
        if (part == "J (ADPCM)" && prepared.setup.pcm.part_j == m_songs::PcmRoute::board_pcm)
            part = "J (86 board's PCM)";
        else if (part == "J (ADPCM)" && prepared.setup.pcm.part_j == m_songs::PcmRoute::mixer)
            part = "J (8-channel PCM)";
    add_mixer_parts(bytes_of(bytes), prepared, facts.parts);
    facts.title = utf8(prepared.memos.title);
    facts.composer = utf8(prepared.memos.composer);
    facts.arranger = utf8(prepared.memos.arranger);
    for (const std::string& memo : prepared.memos.memos)
        facts.memos.push_back(utf8(memo));
    for (const m_songs::CompanionReport& report : prepared.companions)
        facts.companions.push_back({report.role, utf8(report.name), report.found_path, report.problem});
    RhythmKeySink rhythm;
    // Also fills `rhythm`, so the drums below can be decided only after this run.
    std::optional<Lengths> lengths = measure(bytes_of(bytes), prepared.setup, rhythm);
    if (lengths) {
        facts.length_seconds = lengths->length;
        facts.loop_seconds = lengths->loop;
    } else {
        // The layout was read but the sequencer will not take the song, so an earlier ok is
        // withdrawn: opening it to play would fail in the same way.
        result = SongOpenResult::not_playable;
    }
    // The rhythm section exists only on the YM2608, and its drums matter only if the song strikes
    // one while it is measured.
    if (traits.opna && rhythm.rhythm_keyed)
        add_rhythm_drums(request.host_path, facts);
    const m_songs::PcmBanks& banks = prepared.setup.pcm;
    // Three things must meet: the song has a part J, it is still routed to the chip's ADPCM, and
    // the board has no memory for that ADPCM. A part J moved to a PCM device gets one of the notes
    // below instead.
    if (prepared.layout.parts[m_songs::part_j] && !traits.adpcm_memory && banks.part_j == m_songs::PcmRoute::adpcm_b)
        facts.notes.push_back("the ADPCM part J is silent on this board");
    if (banks.part_j == m_songs::PcmRoute::board_pcm)
        facts.notes.push_back("part J plays on the 86 board's PCM");
    if (banks.part_j == m_songs::PcmRoute::mixer)
        facts.notes.push_back("part J plays on the 8-channel PCM in place of the ADPCM");
    if (banks.drums)
        facts.notes.push_back("the rhythm part plays SSG-PCM drums on SSG channel 3");
    if (any_pcm_device(banks))
        facts.notes.push_back("-o writes only what the chips play: the 86 board's PCM, the 8-channel PCM and the "
                              "SSG-PCM drums are not in the log");
    return facts;
}
