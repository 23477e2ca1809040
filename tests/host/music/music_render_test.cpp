// music-render: every format the driver plays becomes a stereo WAV at the output rate; each failure has its status.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/demo_music/opn_voices.h"
#include "host/demo_music/register_log_writer.h"
#include "host/music_driver/song_decoder.h"
#include "host/opn/register_map.h"
#include "tests/host/music/driver_run.h"
#include "tests/support/built_paths.h"

namespace {

constexpr unsigned recording_rate = 48000;  // the rate of every WAV music-render writes
constexpr double audible_level = 200.0;
constexpr double quiet_level = 20.0;

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double level(double from_seconds, double to_seconds) const
    {
        size_t first = static_cast<size_t>(from_seconds * rate) * 2;
        size_t last = std::min(samples.size(), static_cast<size_t>(to_seconds * rate) * 2);
        double sum = 0;
        for (size_t index = first; index < last; ++index) sum += static_cast<double>(samples[index]) * samples[index];
        return last > first ? std::sqrt(sum / (last - first)) : 0;
    }
};

uint32_t le(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int index = count - 1; index >= 0; --index) value = value << 8 | static_cast<uint8_t>(bytes[at + index]);
    return value;
}

Wav read_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0) return wav;
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(le(bytes, 40, 4), bytes.size() - 44);
    wav.channels = static_cast<int>(le(bytes, 22, 2));
    wav.rate = static_cast<int>(le(bytes, 24, 4));
    wav.bits = static_cast<int>(le(bytes, 34, 2));
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) wav.samples.push_back(static_cast<int16_t>(le(bytes, at, 2)));
    return wav;
}

class MusicRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/music-render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    ProgramResult render(std::vector<std::string> arguments)
    {
        return run_host_program(built::music_render, arguments, scratch, 60);
    }
    std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = scratch + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string scratch;
    const std::string music = built::demo_music_directory;
};

TEST_F(MusicRender, EveryFormatOfTheDriverRendersToAStereoWavAtTheOutputRate)
{
    const char* files[] = {"MORNING.MOD", "PSGTUNE.VGM", "PSGTUNE.VGZ", "OPLTUNE.RAW", "FMTUNE.VGM", "OPNATUNE.S98"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ProgramResult result = render({music + "/" + file, "-o", "out.wav", "-t", "2"});
        ASSERT_EQ(result.status, 0) << result.standard_output;
        Wav wav = read_wav(scratch + "/out.wav");
        EXPECT_EQ(wav.rate, recording_rate);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.frames(), 2u * recording_rate);
        EXPECT_GT(wav.level(0.25, 2.0), audible_level);
    }
}

TEST_F(MusicRender, WithoutATimeALoopingSongPlaysOncePlusNoMore)
{
    // The FM demo tune: its loop of 64 eighths at 120 beats a minute.
    ProgramResult result = render({music + "/FMTUNE.VGM", "-o", "once.wav"});
    ASSERT_EQ(result.status, 0) << result.standard_output;
    EXPECT_NEAR(static_cast<double>(read_wav(scratch + "/once.wav").frames()), 16.0 * recording_rate, 2);
    // With a time, it loops to fill it.
    ASSERT_EQ(render({music + "/OPNATUNE.S98", "1", "-o", "long.wav", "-t", "40"}).status, 0);
    Wav looped = read_wav(scratch + "/long.wav");
    EXPECT_EQ(looped.frames(), 40u * recording_rate);
    EXPECT_GT(looped.level(36, 40), audible_level);
}

std::vector<uint8_t> damaged_fm_vgm()
{
    std::vector<uint8_t> bytes = VgmWriter(VgmChips{3993600, 0, false, false}).bytes();
    bytes[0x34] = 0xF0;  // the data offset points past the file
    bytes[0x35] = 0xFF;
    return bytes;
}

TEST_F(MusicRender, EachFailureHasItsStatusAndMessage)
{
    write_file("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    std::filesystem::create_directory(scratch + "/folder");
    write_file("damaged.vgm", damaged_fm_vgm());
    struct FailureCase {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const std::string fm = music + "/FMTUNE.VGM";
    const FailureCase cases[] = {
        {{"missing.s98", "-o", "a.wav"}, 6, "file not found"},
        {{"notes.txt", "-o", "a.wav"}, 1, "not a playable file"},
        {{"folder", "-o", "a.wav"}, 1, "not a playable file"},
        {{"damaged.vgm", "-o", "a.wav"}, 1, "not a playable file"},
        {{fm, "2", "-o", "a.wav"}, 5, "music number out of range"},
        {{fm, "0", "-o", "a.wav"}, 5, "music number out of range"},
        {{fm}, 2, "usage"},
        {{fm, "-o", "a.wav", "-t", "0"}, 2, "usage"},
        {{fm, "-o", "a.wav", "-t", "99999"}, 2, "usage"},
        {{fm, "one", "-o", "a.wav"}, 2, "usage"},
        {{fm, "-o", "no/such/folder/a.wav"}, 3, "cannot write"},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " " + std::to_string(test.status));
        ProgramResult result = render(test.arguments);
        EXPECT_EQ(result.status, test.status);
        EXPECT_NE(result.standard_output.find(test.message), std::string::npos) << result.standard_output;
        EXPECT_FALSE(std::filesystem::exists(scratch + "/a.wav"));
    }
    EXPECT_EQ(render({fm, "1", "-o", "a.wav", "-t", "1"}).status, 0);
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(MusicRender, DamagedLogsAnswerNotPlayableOrPlayWhatIsValidAndAlwaysEnd)
{
    // The FM demo files cut short and with bytes changed, and a log that waits for ever.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    for (const char* file : {"FMTUNE.VGM", "OPNATUNE.S98"}) {
        std::vector<uint8_t> bytes = read_bytes(music + "/" + file);
        for (size_t cut : {size_t{3}, size_t{0x1F}, size_t{0x40}, size_t{0x101}, bytes.size() / 2, bytes.size() - 1})
            damaged.push_back({std::string(file) + " cut at " + std::to_string(cut),
                               std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))});
        uint32_t state = 12345;
        for (int round = 0; round < 12; ++round) {
            std::vector<uint8_t> changed = bytes;
            for (int change = 0; change < 8; ++change) {
                state = state * 1103515245 + 12345;
                size_t at = (state >> 8) % changed.size();
                changed[at] = static_cast<uint8_t>(state >> 24);
            }
            damaged.push_back({std::string(file) + " changed, round " + std::to_string(round), changed});
        }
    }
    S98Writer endless(1, 1, {S98Device{}});
    endless.write(0, 0, 0x28, 0xF0);
    endless.wait(uint64_t{1} << 62);
    endless.mark_loop();
    endless.write(0, 0, 0x28, 0x00);
    damaged.push_back({"a wait of 2^62 seconds", endless.bytes()});
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        std::string path = write_file("damaged.bin", bytes);
        ProgramResult result = render({path, "-o", "damaged.wav", "-t", "2"});
        EXPECT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.standard_output;
        if (result.status == 0) {
            EXPECT_LE(read_wav(scratch + "/damaged.wav").frames(), 2u * recording_rate);
        }
        std::filesystem::remove(scratch + "/damaged.wav");
    }
}

// An OPNA log that writes a 440 Hz tone into the ADPCM-B memory through the memory-data register,
// then plays it for a second at 16 kHz.
std::vector<uint8_t> adpcm_upload_log(bool upload)
{
    constexpr double rate = 16000;
    std::vector<int16_t> tone(static_cast<size_t>(rate));
    for (size_t index = 0; index < tone.size(); ++index) tone[index] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * index / rate));
    std::vector<uint8_t> memory((tone.size() + 1) / 2, 0x08);  // silence where nothing was uploaded
    std::vector<uint8_t> encoded = encode_adpcm_b(tone);
    S98Writer s98(1, 100, {S98Device{}});
    OpnRegisterWrite write = [&s98](int port, uint8_t address, uint8_t data) { s98.write(0, port, address, data); };
    upload_adpcm_b(write, 0, upload ? encoded : memory);
    play_adpcm_b(write, 0, static_cast<uint32_t>(encoded.size() / adpcm_unit_bytes) - 1, rate, 7987200 / 144.0, 0xFF);
    s98.wait(200);
    return s98.bytes();
}

TEST_F(MusicRender, AnAdpcmSampleUploadedThroughTheRegistersPlaysAndStops)
{
    std::string tone = write_file("tone.s98", adpcm_upload_log(true));
    ASSERT_EQ(render({tone, "-o", "tone.wav"}).status, 0);
    Wav wav = read_wav(scratch + "/tone.wav");
    EXPECT_NEAR(static_cast<double>(wav.frames()), 2.0 * recording_rate, 2);
    EXPECT_GT(wav.level(0.1, 0.9), 10 * audible_level);
    EXPECT_LT(wav.level(1.2, 2.0), quiet_level);  // it stopped at its stop address
    std::string empty = write_file("empty.s98", adpcm_upload_log(false));
    ASSERT_EQ(render({empty, "-o", "empty.wav"}).status, 0);
    EXPECT_LT(read_wav(scratch + "/empty.wav").level(0.1, 0.9), quiet_level);
}

std::vector<uint8_t> drum_log()
{
    S98Writer s98(1, 10, {S98Device{}});
    OpnRegisterWrite write = [&s98](int port, uint8_t address, uint8_t data) { s98.write(0, port, address, data); };
    const uint8_t levels[6] = {31, 31, 31, 31, 31, 31};
    set_up_rhythm(write, 0x3F, levels);
    for (int beat = 0; beat < 8; ++beat) {
        strike_rhythm(write, bass_drum | snare_drum | hi_hat);
        s98.wait(2);
    }
    return s98.bytes();
}

TEST_F(MusicRender, TheRhythmPlaysTheBuiltInDrumsOrTheUsersDump)
{
    std::string drums = write_file("drums.s98", drum_log());
    ASSERT_EQ(render({drums, "-o", "built_in.wav"}).status, 0);
    EXPECT_GT(read_wav(scratch + "/built_in.wav").level(0, 1.5), audible_level);
    // A dump of near-silence: every drum now plays it.
    std::string quiet_rom = write_file("quiet.rom", std::vector<uint8_t>(8192, 0x08));
    ProgramResult own = render({drums, "-o", "own.wav", "-r", quiet_rom});
    ASSERT_EQ(own.status, 0) << own.standard_output;
    EXPECT_LT(read_wav(scratch + "/own.wav").level(0, 1.5), quiet_level);
    // A dump of the wrong size is refused with a word, and the built-in drums play.
    std::string short_rom = write_file("short.rom", std::vector<uint8_t>(4096, 0x08));
    ProgramResult refused = render({drums, "-o", "refused.wav", "-r", short_rom});
    ASSERT_EQ(refused.status, 0);
    EXPECT_NE(refused.standard_output.find("not 8192 bytes"), std::string::npos) << refused.standard_output;
    EXPECT_GT(read_wav(scratch + "/refused.wav").level(0, 1.5), audible_level);
}

}  // namespace
