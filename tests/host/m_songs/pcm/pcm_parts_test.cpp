// The song's PCM parts on the sources beside the chip: part J on the 86 board's PCM and emulated
// on the 8-channel mixer, the eight 8-channel parts J starts, the SSG-PCM drums taking channel 3
// from part I, each bank found beside the song or named when missing, and everything at once
// held within the mix. Songs by our writer, banks made byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/demo_music/m_song_writer.h"
#include "host/m_songs/song_preparation.h"
#include "host/music_driver/register_log_decoder.h"
#include "tests/host/pcm_sources/bank_builders.h"

namespace {

namespace fs = std::filesystem;
using m_song_writer::part_i;
using m_song_writer::part_j;
using m_song_writer::part_k;
using namespace pcm_test;

constexpr uint8_t o5_g = 0x47, o6_g = 0x57;
constexpr int long_note = 240;  // ticks: 3.9 s at the starting tempo

class Folder {
public:
    Folder()
        : path_(fs::temp_directory_path() / ("pcm_parts_" + std::to_string(::getpid()) + "_" + std::to_string(next_++)))
    {
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (path_ / name).string();
    }

private:
    fs::path path_;
    static inline int next_ = 0;
};

// A 50%-duty square of `period` samples, 8-bit signed (.P86) or unsigned (.PZI).
std::vector<uint8_t> square(size_t bytes, size_t period, bool unsigned_samples)
{
    std::vector<uint8_t> data = signed_square(bytes, period, 100);
    if (unsigned_samples)
        for (uint8_t& byte : data)
            byte = static_cast<uint8_t>(byte + 128);
    return data;
}

struct Played {
    m_songs::PreparedSong prepared;
    std::vector<int16_t> stereo;  // at the decoder's rate
};

Played play(const std::string& song_path, const std::vector<uint8_t>& song, m_songs::Board board, double seconds)
{
    Played played;
    played.prepared = m_songs::prepare_song(song, song_path, board, false);
    auto sequencer = m_songs::Sequencer::create(song, played.prepared.setup);
    EXPECT_TRUE(sequencer);
    if (!sequencer)
        return played;
    auto decoder = make_timed_writes_decoder(
        std::move(sequencer), [](opn::ChipType type, uint32_t clock) { return opn::make_chip(type, clock); });
    auto frames = static_cast<int>(seconds * output_sample_rate);
    played.stereo.resize(static_cast<size_t>(frames) * 2);
    played.stereo.resize(static_cast<size_t>(decoder->render(played.stereo.data(), frames)) * 2);
    return played;
}

// Cycles a second on one side over [from, from + 0.5 s), counted with some hysteresis.
double hertz(const std::vector<int16_t>& stereo, double from, int side)
{
    size_t first = static_cast<size_t>(from * output_sample_rate), count = output_sample_rate / 2;
    int peak = 0;
    for (size_t i = first; i < first + count && 2 * i + 1 < stereo.size(); ++i)
        peak = std::max(peak, std::abs(int{stereo[2 * i + static_cast<size_t>(side)]}));
    int cycles = 0;
    bool low = false;
    for (size_t i = first; i < first + count && 2 * i + 1 < stereo.size(); ++i) {
        int value = stereo[2 * i + static_cast<size_t>(side)];
        if (value < -peak / 3)
            low = true;
        else if (value > peak / 3 && low) {
            ++cycles;
            low = false;
        }
    }
    return peak < 500 ? 0.0 : cycles * 2.0;
}

const m_songs::CompanionReport* report_of(const m_songs::PreparedSong& prepared, const std::string& name)
{
    for (const auto& report : prepared.companions)
        if (report.name == name)
            return &report;
    return nullptr;
}

m_song_writer::Song part_j_song(const std::string& bank)
{
    m_song_writer::Song song;
    song.embed_voices = false;
    song.pcm_file = bank;
    auto& j = song.parts[part_j];
    j.command({0xFF, 0});
    j.command({0xFD, 255});
    j.note(o5_g, long_note);
    j.note(o6_g, long_note);
    return song;
}

TEST(PcmParts, PartJOnTheBoardPcmAtTheNotesPitch)
{
    Folder folder;
    folder.write("SAMPLE.P86", p86_bank({{0, 200000}}, square(200000, 16, false)));
    std::vector<uint8_t> song = m_song_writer::song_bytes(part_j_song("SAMPLE.P86"));
    std::string path = folder.write("SONG.M", song);
    // A 16-byte square recorded at 16537.5 Hz: 1033.6 Hz at o5 g, an octave up at o6 g.
    for (m_songs::Board board : {m_songs::Board::standard, m_songs::Board::pc9801_86}) {
        Played played = play(path, song, board, 7.0);
        EXPECT_EQ(played.prepared.setup.pcm.part_j, m_songs::PcmRoute::board_pcm);
        EXPECT_NEAR(hertz(played.stereo, 0.5, 0), 1033.6, 4);
        EXPECT_NEAR(hertz(played.stereo, 0.5, 1), 1033.6, 4);
        EXPECT_NEAR(hertz(played.stereo, 4.5, 0), 2067.2, 4);
    }
    // The -73 has no such PCM: the part is silent and the bank said not to play there.
    Played played = play(path, song, m_songs::Board::pc9801_73, 2.0);
    EXPECT_EQ(hertz(played.stereo, 0.5, 0), 0.0);
    ASSERT_TRUE(report_of(played.prepared, "SAMPLE.P86"));
    EXPECT_EQ(report_of(played.prepared, "SAMPLE.P86")->problem, "not played on this board");
}

TEST(PcmParts, EightChannelPartsStartFromPartJ)
{
    Folder folder;
    // One 16 kHz sample: a 20-frame square, 800 Hz at its own rate.
    folder.write("BASE.PZI", pzi_bank({{0, 100000, 0xFFFFFFFF, 0xFFFFFFFF, 16000}}, square(100000, 20, true)));
    m_song_writer::Song writer;
    writer.embed_voices = false;
    writer.mixer_files = "BASE";  // no extension: .PZI first
    auto& left = writer.mixer_parts[0];
    left.command({0xFF, 0});
    left.command({0xFD, 255});
    left.command({0xEC, 2});  // p2: left
    left.note(o5_g, long_note);
    auto& right = writer.mixer_parts[5];
    right.command({0xFF, 0});
    right.command({0xFD, 255});
    right.command({0xC3, 4, 0});  // px 4: right
    right.note(o6_g, long_note);
    std::vector<uint8_t> song = m_song_writer::song_bytes(writer);
    std::string path = folder.write("SONG.M", song);
    for (m_songs::Board board : {m_songs::Board::standard, m_songs::Board::pc9801_86}) {
        Played played = play(path, song, board, 2.0);
        EXPECT_NEAR(hertz(played.stereo, 0.5, 0), 800, 4);
        EXPECT_NEAR(hertz(played.stereo, 0.5, 1), 1600, 4);
    }
    Played played = play(path, song, m_songs::Board::pc9801_73, 2.0);
    EXPECT_EQ(hertz(played.stereo, 0.5, 0), 0.0);
    EXPECT_EQ(report_of(played.prepared, "BASE")->problem, "not played on this board");
}

TEST(PcmParts, PartJMadeForTheEmulationPlaysOnTheMixerOrAsAdpcm)
{
    Folder folder;
    // A 16 kHz square of 20 samples in ADPCM-B: 800 Hz at o5 g on the mixer and on the chip.
    std::vector<int16_t> wave(64000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = i % 20 < 10 ? 12000 : -12000;
    std::vector<uint8_t> data = encode_adpcm_b(wave);
    data.resize((data.size() + 31) / 32 * 32, 0x80);
    folder.write("EMU.PVI", pvi_bank(0x49BA, {{0, static_cast<uint16_t>(data.size() / 32 - 1)}}, data));
    std::vector<uint8_t> song = m_song_writer::song_bytes(part_j_song("EMU.PVI"));
    std::string path = folder.write("SONG.M", song);
    Played mixed = play(path, song, m_songs::Board::standard, 2.0);
    EXPECT_EQ(mixed.prepared.setup.pcm.part_j, m_songs::PcmRoute::mixer);
    EXPECT_NEAR(hertz(mixed.stereo, 0.5, 0), 800, 4);
    // On the -73 the loader takes the .PVI as an ADPCM bank: the chip plays it.
    Played chip = play(path, song, m_songs::Board::pc9801_73, 2.0);
    EXPECT_EQ(chip.prepared.setup.pcm.part_j, m_songs::PcmRoute::adpcm_b);
    EXPECT_NEAR(hertz(chip.stereo, 0.5, 0), 800, 4);
}

TEST(PcmParts, SsgPcmDrumsTakeChannelThreeFromPartI)
{
    Folder folder;
    std::vector<uint8_t> levels(16000, 0xFF);  // 32000 levels of 15: 2 s at 16 kHz
    folder.write("DRUMS.PPS", pps_bank({{0x54, 16000, 0, 15}}, levels));
    m_song_writer::Song writer;
    writer.embed_voices = false;
    writer.drum_file = "DRUMS.PPS";
    auto& i = writer.parts[part_i];
    i.command({0xFD, 15});
    i.note(0x30, 48);  // o4 c; the drum on the same tick wins the channel
    i.note(0x30, 48);  // its next note takes the channel back
    writer.parts[part_k].pattern(0, 96);
    writer.patterns.resize(1);
    writer.patterns[0].hit(1, 96);
    std::vector<uint8_t> bytes = m_song_writer::song_bytes(writer);
    std::string path = folder.write("SONG.M", bytes);
    m_songs::PreparedSong prepared = m_songs::prepare_song(bytes, path, m_songs::Board::standard, false);
    ASSERT_TRUE(prepared.setup.pcm.drums);
    auto sequencer = m_songs::Sequencer::create(bytes, prepared.setup);
    ASSERT_TRUE(sequencer);
    ASSERT_EQ(sequencer->side_devices().size(), 1u);
    struct : register_logs::LogSink {
        void write_register(int, int, uint8_t, uint8_t) override { }
        void write_memory(int, size_t, std::span<const uint8_t>) override { }
    } sink;
    const m_songs::Driver& driver = sequencer->driver();
    const m_songs::Part& part = driver.parts[static_cast<size_t>(driver.ssg3)];
    auto run_ticks = [&](int ticks) {
        for (int tick = 0; tick < ticks;) {
            uint64_t before = driver.timers.next_b();
            sequencer->run_to_wait(sink);
            if (driver.timers.next_b() != before)
                ++tick;
        }
    };
    run_ticks(2);
    EXPECT_TRUE(part.mask & m_songs::masked_by_effect);
    EXPECT_TRUE(driver.devices->drums->sounding());
    run_ticks(48);
    EXPECT_FALSE(part.mask & m_songs::masked_by_effect);
    EXPECT_FALSE(driver.devices->drums->sounding());
}

TEST(PcmParts, MissingOrDamagedBanksAreNamedAndTheSongPlaysOn)
{
    Folder folder;
    folder.write("BAD.PPS", {1, 2, 3});
    m_song_writer::Song writer = part_j_song("GONE.P86");
    writer.mixer_files = "ALSO.PZI,EXTRA.PVI";
    writer.drum_file = "BAD.PPS";
    writer.mixer_parts[0].note(o5_g, 48);
    writer.parts[part_k].pattern(0, 48);
    writer.patterns.resize(1);
    writer.patterns[0].hit(1, 48);
    std::vector<uint8_t> song = m_song_writer::song_bytes(writer);
    std::string path = folder.write("SONG.M", song);
    Played played = play(path, song, m_songs::Board::standard, 1.0);
    for (const char* name : {"GONE.P86", "ALSO.PZI", "EXTRA.PVI", "BAD.PPS"}) {
        const m_songs::CompanionReport* report = report_of(played.prepared, name);
        ASSERT_TRUE(report) << name;
        EXPECT_EQ(report->problem, std::string(name) == "BAD.PPS" ? "damaged" : "not found") << name;
        bool named = std::any_of(played.prepared.notices.begin(), played.prepared.notices.end(),
                                 [&](const std::string& notice) { return notice.find(name) != std::string::npos; });
        EXPECT_TRUE(named) << name;
    }
    EXPECT_EQ(played.stereo.size(), static_cast<size_t>(output_sample_rate) * 2);
}

TEST(PcmParts, ASamplePastItsBankIsCutAndNamed)
{
    Folder folder;
    folder.write("SHORT.P86", p86_bank({{0, 5000}}, square(1000, 16, false)));
    std::vector<uint8_t> song = m_song_writer::song_bytes(part_j_song("SHORT.P86"));
    std::string path = folder.write("SONG.M", song);
    Played played = play(path, song, m_songs::Board::standard, 0.5);
    EXPECT_EQ(report_of(played.prepared, "SHORT.P86")->problem, "");
    bool named = std::any_of(played.prepared.notices.begin(), played.prepared.notices.end(),
                             [](const std::string& notice) { return notice.find("SHORT.P86") != std::string::npos; });
    EXPECT_TRUE(named);
    // What lies inside plays: 1000 bytes at 16537.5 Hz, 60 ms.
    EXPECT_NEAR(hertz(played.stereo, 0.0, 0), 2 * 1033.6 * 0.06, 25);
}

TEST(PcmParts, EverySourceAtOnceIsHeldWithinTheMix)
{
    // 50 Hz squares on every source, in phase from the first tick: the sum far past full scale
    // is held at the rails, never wrapped round to the other side.
    Folder folder;
    folder.write("LOUD.P86", p86_bank({{0, 100000}}, signed_square(100000, 331, 127)));
    std::vector<uint8_t> pzi = square(100000, 320, true);
    for (uint8_t& byte : pzi)
        byte = byte >= 128 ? 255 : 0;
    folder.write("LOUD.PZI", pzi_bank({{0, 100000, 0xFFFFFFFF, 0xFFFFFFFF, 16000}}, pzi));
    std::vector<uint8_t> levels;
    for (int i = 0; i < 20000; ++i)
        levels.push_back(i % 160 < 80 ? 0xFF : 0x00);
    folder.write("LOUD.PPS", pps_bank({{0x54, static_cast<uint16_t>(levels.size()), 0, 15}}, levels));
    m_song_writer::Song writer = part_j_song("LOUD.P86");
    writer.mixer_files = "LOUD.PZI";
    writer.drum_file = "LOUD.PPS";
    for (auto& part : writer.mixer_parts) {
        part.command({0xFF, 0});
        part.command({0xFD, 255});
        part.note(o5_g, long_note);
    }
    writer.parts[part_k].pattern(0, 240);
    writer.patterns.resize(1);
    writer.patterns[0].hit(1, 240);
    std::vector<uint8_t> song = m_song_writer::song_bytes(writer);
    std::string path = folder.write("SONG.M", song);
    Played played = play(path, song, m_songs::Board::standard, 1.5);
    ASSERT_EQ(played.prepared.notices.size(), 0u);
    // The first tick falls 16.2 ms in; from there the halves alternate every 10 ms.
    const double start = 16 * 56 / (7987200.0 / 144);
    int checked = 0;
    for (size_t frame = 0; frame < played.stereo.size() / 2; ++frame) {
        double since = double(frame) / output_sample_rate - start - 0.0005;  // the resamplers' delay
        if (since < 0.02)
            continue;
        double phase = std::fmod(since, 0.02) / 0.02;
        if (std::abs(phase - 0.5) < 0.15 || phase < 0.15 || phase > 0.85)
            continue;  // near the edges the resamplers ring (and the 86 board's square drifts 1 ms)
        int16_t value = played.stereo[2 * frame];
        if (phase < 0.5)
            ASSERT_GT(value, 30000) << frame;
        else
            ASSERT_LT(value, -30000) << frame;
        ++checked;
    }
    EXPECT_GT(checked, 20000);
}

}  // namespace
