// The boards a song plays on, the companion files it finds or misses, and the driver's probe
// and facts for compiled songs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/m_songs/song_preparation.h"
#include "host/music_driver/m_song_opening.h"
#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;
using song_test::Write;

// Builds small songs in memory, plays them through the sequencer and checks the recorded chip
// register writes. The first test plays one song on several boards and compares which channels
// sound and which registers are left alone. The Companions tests put songs, banks and voice files
// in a temporary folder, because prepare_song looks for companions beside the song's path; its
// setup then goes into the recording. The last test takes a song file through open_song and
// describe_m_song instead.
std::vector<uint8_t> six_fm_parts()
{
    SongBuilder song;
    song.voice(0, song_test::plain_voice(10));
    for (int slot = m_songs::part_a; slot <= m_songs::part_f; ++slot)
        song.part(slot).bytes({0xFF, 0, 0xEC, 1}).note(0x39, 8);
    song.part(m_songs::part_g).note(0x39, 8);
    return song.build();
}

// Register 28h carries the channel in its low three bits, with the second bank's channels at 4 to
// 6, and the operators in its high four. F6h therefore starts channel 6 and 06h releases it, which
// is why writes with an empty high half are not counted.
int key_ons(const song_test::Recording& recording, uint8_t channel_and_bank)
{
    int count = 0;
    for (const Write& write : recording.to(0, 0x28))
        if ((write.data & 0x07) == channel_and_bank && (write.data & 0xF0))
            ++count;
    return count;
}

TEST(Boards, ChipsPartsAndCommandsOfEachBoard)
{
    std::vector<uint8_t> song = six_fm_parts();
    // An empty setup means the standard board with its YM2608; the 26K below has a YM2203 at half
    // that clock.
    std::unique_ptr<m_songs::Sequencer> opna = m_songs::Sequencer::create(song, {});
    ASSERT_TRUE(opna);
    EXPECT_EQ(opna->layout().chips[0].type, opn::ChipType::ym2608);
    EXPECT_EQ(opna->layout().chips[0].clock, 7987200u);
    m_songs::SequencerSetup on_26k;
    on_26k.board = m_songs::Board::pc9801_26k;
    std::unique_ptr<m_songs::Sequencer> opn = m_songs::Sequencer::create(song, on_26k);
    EXPECT_EQ(opn->layout().chips[0].type, opn::ChipType::ym2203);
    EXPECT_EQ(opn->layout().chips[0].clock, 3993600u);

    song_test::Recording standard = song_test::record(song, 0.2);
    EXPECT_EQ(key_ons(standard, 0x06), 1);  // F on channel 6
    EXPECT_EQ(standard.to(0, 0xB4).back().data, 0x40);
    song_test::Recording small = song_test::record(song, 0.2, m_songs::Board::pc9801_26k);
    // The YM2203 has a single register bank, so a write to port 1 would have nowhere to go.
    for (const Write& write : small.writes)
        EXPECT_EQ(write.port, 0);
    EXPECT_EQ(key_ons(small, 0x02), 1);      // C only: D E F have no operators on channel 3
    EXPECT_TRUE(small.to(0, 0xB4).empty());  // no pan on the YM2203
    // The first tick of the 26K's timer B: 16 * 56 samples of 72 clocks.
    for (const Write& write : small.to(0, 0x28))
        if (write.data & 0xF0) {
            // 64512 clocks at 3993600 Hz are about 16.15 ms, the same tick as 129024 clocks at the
            // YM2608's 7987200 Hz, so the song keeps its tempo. Only the first key-on is checked,
            // hence the break.
            EXPECT_EQ(write.time, 56u * 16 * 72);
            break;
        }

    // The 86 board has no ADPCM memory: its ADPCM-B registers (second bank, 00h-10h) are never
    // written, not even reset.
    song_test::Recording nec = song_test::record(song, 0.2, m_songs::Board::pc9801_86);
    // FM registers of the second bank start at 30h, so the check lets parts D to F through and
    // refuses everything below.
    for (const Write& write : nec.writes)
        EXPECT_TRUE(write.port == 0 || write.address >= 0x30) << std::hex << int(write.address);

    // With `s` D plays on channel 3 of the 26K.
    SongBuilder extra;
    extra.voice(0, song_test::plain_voice(10));
    // CFh is the byte of `s`, and F0h hands part D all four operators; it precedes the note, which
    // would otherwise be silent as in the song above.
    extra.part(m_songs::part_d).bytes({0xCF, 0xF0, 0xFF, 0}).note(0x39, 8);
    song_test::Recording d_on_3 = song_test::record(extra.build(), 0.2, m_songs::Board::pc9801_26k);
    EXPECT_EQ(key_ons(d_on_3, 0x02), 1);
}

class Companions : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("m-song-companions-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the whole file is
        // written before a caller uses the path. An existing file of that name is replaced.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path folder;
};

std::vector<uint8_t> adpcm_song(const std::string& bank_name)
{
    SongBuilder song;
    // FFh 0 selects sample 0 of the bank, whose name is the first of the memo strings below.
    song.part(m_songs::part_j).bytes({0xFF, 0}).note(0x40, 8);
    song.memos({bank_name, "Title", "", "", {}});
    return song.build();
}

std::vector<uint8_t> small_bank()
{
    std::vector<uint8_t> bank(0x420, 0);
    const char mark[] = "ADPCM ";  // all the loader looks at of the identity text
    std::copy(mark, mark + 6, bank.begin());
    // 26h is the unit where sample data begins in these banks, so this one holds no samples and
    // its 420h bytes are complete.
    bank[30] = 0x26;
    return bank;
}

TEST_F(Companions, BankFoundBesideTheSongInAnyLetterCase)
{
    std::string song = write("BOSS.M", adpcm_song("A:\\PCM\\drums.ppc"));
    // The song asks for A:\PCM\drums.ppc: the drive and directory are ignored, and the name must
    // match in spite of its case even where the file system tells cases apart.
    write("Drums.PPC", small_bank());
    std::vector<uint8_t> bytes = adpcm_song("A:\\PCM\\drums.ppc");
    m_songs::PreparedSong prepared = m_songs::prepare_song(bytes, song, m_songs::Board::standard, true);
    EXPECT_TRUE(prepared.notices.empty());
    EXPECT_TRUE(prepared.setup.bank);
    ASSERT_EQ(prepared.companions.size(), 1u);
    EXPECT_EQ(prepared.companions[0].found_path, (folder / "Drums.PPC").string());
    EXPECT_EQ(prepared.companions[0].problem, "");
}

TEST_F(Companions, MissingOrDamagedBankIsNamedAndThePartIsSilent)
{
    struct Case {
        const char* what;
        bool write_bank;
    };
    for (const Case& c : {Case{"missing", false}, Case{"damaged", true}}) {
        std::string song = write("SONG.M", adpcm_song("GONE.PPC"));
        // 100 bytes are far fewer than the 420h a bank has before its samples, and they lack the
        // ADPCM mark.
        if (c.write_bank)
            write("GONE.PPC", std::vector<uint8_t>(100, 1));
        std::vector<uint8_t> bytes = adpcm_song("GONE.PPC");
        m_songs::PreparedSong prepared = m_songs::prepare_song(bytes, song, m_songs::Board::standard, true);
        ASSERT_EQ(prepared.notices.size(), 1u) << c.what;
        EXPECT_NE(prepared.notices[0].find("GONE.PPC"), std::string::npos) << c.what;
        EXPECT_FALSE(prepared.setup.bank) << c.what;
        song_test::Recording recording = song_test::record(bytes, prepared.setup, 0.2);
        // Register 00h of the second bank starts ADPCM playback. One write is allowed for the
        // reset; a note that sounded would add another.
        EXPECT_LE(recording.to(1, 0x00).size(), 1u) << c.what;
        // Lets each case start without the bank. Removing a file that is not there returns false
        // and does not throw.
        std::filesystem::remove(folder / "GONE.PPC");
    }
}

TEST_F(Companions, VoicesOfASongWithoutThemComeFromItsVoiceFile)
{
    SongBuilder song;
    song.part(m_songs::part_a).bytes({0xFF, 2}).note(0x39, 8);
    std::vector<uint8_t> bytes = song.build();
    std::string path = write("TUNE.M", bytes);
    m_songs::PreparedSong missing = m_songs::prepare_song(bytes, path, m_songs::Board::standard, true);
    // The song names no voice file, so the expected name is the song's own with the extension .FF.
    ASSERT_EQ(missing.notices.size(), 1u);
    EXPECT_NE(missing.notices[0].find("TUNE.FF"), std::string::npos);

    std::vector<uint8_t> voices(32 * 3, 0);
    m_songs::VoiceRecord record = song_test::plain_voice(20);
    // Records are 32 bytes each, so voice 2, the one part A selects, starts at 2 * 32 = 64. Voices
    // 0 and 1 stay blank, and using either by mistake would fail the checks below.
    std::copy(record.begin(), record.end(), voices.begin() + 64);
    write("tune.ff", voices);
    m_songs::PreparedSong found = m_songs::prepare_song(bytes, path, m_songs::Board::standard, true);
    EXPECT_TRUE(found.notices.empty());
    song_test::Recording recording = song_test::record(bytes, found.setup, 0.2);
    EXPECT_EQ(recording.to(0, 0xB0).back().data, 0x07);
    // The voice's level of 20 plus 127 - 108 = 19 for the part's volume of 108, so 39. Larger
    // values are quieter.
    EXPECT_EQ(recording.to(0, 0x40).back().data, 20 + 127 - 108);
}

TEST_F(Companions, TheDriversProbeAndFacts)
{
    std::vector<uint8_t> bytes = six_fm_parts();
    SongBuilder looping;
    looping.part(m_songs::part_a).note(0x39, 24).loop_point().note(0x3B, 48);
    looping.memos({"", "Boss theme", "Composer", "", {"memo"}});
    std::vector<uint8_t> looped = looping.build();
    std::string path = write("BOSS.M", looped);
    SongRequest request;
    request.host_path = path;
    OpenedSong opened = open_song(request);
    EXPECT_EQ(opened.result, SongOpenResult::ok);
    ASSERT_TRUE(opened.decoder);
    // Two samples, left and right, for each of the 4096 frames.
    std::vector<int16_t> frames(2 * 4096);
    EXPECT_EQ(opened.decoder->render(frames.data(), 4096), 4096);
    request.number_given = true;
    request.music_number = 2;
    // The file holds one song, so a request for number 2 must be refused even though the file
    // itself opens.
    EXPECT_EQ(open_song(request).result, SongOpenResult::number_out_of_range);

    std::string text(looped.begin(), looped.end());
    // The request is used again, and the number just refused must not carry over.
    request.number_given = false;
    std::optional<SongFacts> facts = describe_m_song(text, request);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->format, ".M");
    EXPECT_EQ(facts->title, "Boss theme");
    EXPECT_EQ(facts->composer, "Composer");
    EXPECT_EQ(facts->memos, std::vector<std::string>{"memo"});
    EXPECT_EQ(facts->parts, std::vector<std::string>{"A (FM 1)"});
    double tick = 56.0 * 16 * 144 / 7987200;
    ASSERT_TRUE(facts->length_seconds && facts->loop_seconds);
    // The notes take 24 + 48 = 72 ticks. The first of them starts only when the first tick has
    // passed, which makes 73, or about 1.18 seconds.
    EXPECT_NEAR(*facts->length_seconds, 73 * tick, 1e-9);
    // Only the 48 ticks after the loop point repeat, about 0.78 seconds; the tick before the first
    // note is not part of them.
    EXPECT_NEAR(*facts->loop_seconds, 48 * tick, 1e-9);
    EXPECT_FALSE(describe_m_song("not a song at all, just text", request));
}

}  // namespace
