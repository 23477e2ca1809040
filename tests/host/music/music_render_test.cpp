// music-render: every format the driver plays becomes a stereo WAV at the output rate; each failure has its status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/demo_music/opn_voices.h"
#include "host/music_driver/song_decoder.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/little_endian.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/s98_writer.h"
#include "host/register_logs/vgm_layout.h"
#include "host/register_logs/vgm_writer.h"
#include "tests/host/music/driver_run.h"
#include "tests/host/music/packed_song.h"
#include "tests/support/built_paths.h"

using register_logs::append_le16;
using register_logs::put_le32;
using register_logs::S98Device;
using register_logs::S98Writer;
using register_logs::VgmChips;
using register_logs::VgmWriter;
namespace vgm = register_logs::vgm;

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
        for (size_t index = first; index < last; ++index)
            sum += static_cast<double>(samples[index]) * samples[index];
        return last > first ? std::sqrt(sum / (last - first)) : 0;
    }
};

Wav read_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0)
        return wav;
    EXPECT_EQ(register_logs::le_value(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(register_logs::le_value(bytes, 40, 4), bytes.size() - 44);
    wav.channels = static_cast<int>(register_logs::le_value(bytes, 22, 2));
    wav.rate = static_cast<int>(register_logs::le_value(bytes, 24, 4));
    wav.bits = static_cast<int>(register_logs::le_value(bytes, 34, 2));
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.samples.push_back(static_cast<int16_t>(register_logs::le_value(bytes, at, 2)));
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
    // The names in the scratch folder, hidden temporary files included.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = scratch + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    put_le32(bytes, vgm::data_field, 0xFFF0);  // the data offset points past the file
    return bytes;
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // clang-format off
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
        {{fm, "-o", "a.wav", "-b", "98"}, 2, "usage"},
        {{fm, "-o", "a.wav", "-b"}, 2, "usage"},
        {{fm, "-o", "no/such/folder/a.wav"}, 3, "cannot write"},
    };
    // clang-format on
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " " + std::to_string(test.status));
        ProgramResult result = render(test.arguments);
        EXPECT_EQ(result.status, test.status);
        EXPECT_NE(result.standard_output.find(test.message), std::string::npos) << result.standard_output;
        EXPECT_EQ(files(), (std::vector<std::string>{"damaged.vgm", "folder", "notes.txt"}));
    }
    EXPECT_EQ(render({fm, "1", "-o", "a.wav", "-t", "1"}).status, 0);
}

// Runs `arguments` as a user who may not read what only its owner may: this user, or nobody when
// this is root (with a copy of music-render that nobody can reach).
ProgramResult render_as_another_user(const std::string& scratch, const std::vector<std::string>& arguments)
{
    ProgramCall call;
    call.working_directory = scratch;
    call.errors_into_output = true;
    call.timeout_seconds = 60;
    call.program = built::music_render;
    call.arguments = arguments;
    if (geteuid() == 0) {
        std::string folder = scratch + "/program";
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(built::music_render, folder + "/music-render");
        std::filesystem::permissions(scratch, std::filesystem::perms(0755));
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        call.program = "/usr/bin/setpriv";
        call.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", folder + "/music-render"};
        call.arguments.insert(call.arguments.end(), arguments.begin(), arguments.end());
    }
    ProgramResult result = run_built_program(call);
    std::filesystem::remove_all(scratch + "/program");
    return result;
}

TEST_F(MusicRender, WhatIsNoSongFileHasItsStatusInEveryModeAndNothingWaitsOnIt)
{
    ASSERT_EQ(mkfifo((scratch + "/pipe.vgm").c_str(), 0644), 0);
    std::filesystem::create_directory(scratch + "/folder.vgm");
    std::vector<uint8_t> header = read_bytes(music + "/FMTUNE.VGM");
    header.resize(64);
    write_file("large.vgm", header);
    std::filesystem::resize_file(scratch + "/large.vgm", 65u << 20);  // sparse: 65 MB, above the limit
    write_file("unreadable.vgm", read_bytes(music + "/FMTUNE.VGM"));
    std::filesystem::permissions(scratch + "/unreadable.vgm", std::filesystem::perms::none);
    struct InputCase {
        std::string file;
        int status;
        const char* message;
    };
    // clang-format off
    const InputCase cases[] = {
        {"pipe.vgm", 1, "not a playable file"},
        {"/dev/zero", 1, "not a playable file"},
        {"folder.vgm", 1, "not a playable file"},
        {"large.vgm", 9, "not enough memory"},
        {"unreadable.vgm", 1, "cannot be read (Permission denied)"},
    };
    // clang-format on
    // clang-format off
    const std::vector<std::vector<std::string>> modes = {
        {"-o", "a.wav"}, {"-o", "a.wav", "-t", "2"}, {"-o", "a.vgm"}, {"-i"}};
    for (const InputCase& test : cases) {
        for (const std::vector<std::string>& mode : modes) {
            SCOPED_TRACE(test.file + " " + mode[0] + " " + mode.back());
            std::vector<std::string> arguments = {test.file};
            arguments.insert(arguments.end(), mode.begin(), mode.end());
            ProgramResult result = test.file == "unreadable.vgm" ? render_as_another_user(scratch, arguments)
                                                                 : render(arguments);
            EXPECT_EQ(result.status, test.status);
            EXPECT_NE(result.standard_output.find("music-render: " + test.file + ": " + test.message),
                      std::string::npos)
                << result.standard_output;
            EXPECT_EQ(files(), (std::vector<std::string>{"folder.vgm", "large.vgm", "pipe.vgm", "unreadable.vgm"}));
        }
    }
}

// NES music whose header counts no songs: code that only returns.
std::vector<uint8_t> nsf_without_songs()
{
    std::vector<uint8_t> bytes(0x80, 0);
    const char magic[] = "NESM\x1A";
    std::copy(magic, magic + 5, bytes.begin());
    bytes[5] = 1;  // version
    bytes[7] = 1;  // first song
    for (size_t field : {8, 10, 12}) bytes[field + 1] = 0x80;  // load, init and play at 8000h
    bytes[0x6E] = 0x1A;  // 16666 microseconds a frame
    bytes[0x6F] = 0x41;
    bytes.push_back(0x60);
    return bytes;
}

TEST_F(MusicRender, AFileWithoutTracksIsNotPlayableUnlessANumberWasAskedFor)
{
    write_file("none.nsf", nsf_without_songs());
    struct TrackCase {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // clang-format on
    // clang-format off
    const TrackCase cases[] = {
        {{"none.nsf", "-o", "a.wav"}, 1, "not a playable file"},
        {{"none.nsf", "-i"}, 1, "not a playable file"},
        {{"none.nsf", "1", "-o", "a.wav"}, 5, "music number out of range"},
        {{"none.nsf", "1", "-i"}, 5, "music number out of range"},
    };
    // clang-format on
    for (const TrackCase& test : cases) {
        SCOPED_TRACE(test.arguments[1]);
        ProgramResult result = render(test.arguments);
        EXPECT_EQ(result.status, test.status);
        EXPECT_NE(result.standard_output.find(test.message), std::string::npos) << result.standard_output;
        EXPECT_EQ(files(), std::vector<std::string>{"none.nsf"});
    }
}

TEST_F(MusicRender, AWavThatCannotBeWrittenWholeLeavesNoFile)
{
    ProgramCall call;
    call.program = built::music_render;
    call.arguments = {music + "/FMTUNE.VGM", "-o", "full.wav", "-t", "20"};
    call.working_directory = scratch;
    call.file_size_limit = 1000000;  // the disk fills after about five seconds of sound
    ProgramResult result = run_built_program(call);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.standard_error.find("cannot write full.wav"), std::string::npos) << result.standard_error;
    EXPECT_TRUE(files().empty());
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

// A VGM for the SN76489 (the console decoder's): a tone for a second, then its end command, where
// the loop points with a loop length of 0 samples when `loop_at_end`.
std::vector<uint8_t> psg_vgm(uint32_t clock, bool loop_at_end, bool tone = true)
{
    std::vector<uint8_t> bytes = VgmWriter(VgmChips{}).bytes();
    bytes.resize(vgm::header_bytes);
    put_le32(bytes, vgm::sn76489_clock_field, clock);
    if (tone) {
        for (uint8_t data : {0x8E, 0x3F, 0x90})
            bytes.insert(bytes.end(), {vgm::command_sn76489, data});
        bytes.push_back(vgm::command_wait);
        append_le16(bytes, static_cast<uint16_t>(vgm::samples_per_second));
    }
    if (loop_at_end)
        put_le32(bytes, vgm::loop_field, static_cast<uint32_t>(bytes.size() - vgm::loop_field));
    bytes.push_back(vgm::command_end);
    put_le32(bytes, vgm::end_of_file_field, static_cast<uint32_t>(bytes.size() - vgm::end_of_file_field));
    return bytes;
}

TEST_F(MusicRender, WhatKillsOrHoldsTheDecoderEndsTheSongWithinItsTime)
{
    struct DamagedCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // clang-format off
    const DamagedCase cases[] = {
        {"a loop at the end command, of no length, after a tone", psg_vgm(3579545, true)},
        {"a loop at the end command, of no length, and nothing else", psg_vgm(3579545, true, false)},
        {"a chip clock of 1 Hz", psg_vgm(1, false)},
    };
    // clang-format on
    for (const DamagedCase& test : cases) {
        for (const char* seconds : {"", "2"}) {
            SCOPED_TRACE(std::string(test.what) + (*seconds ? " with -t" : ""));
            write_file("damaged.vgm", test.bytes);
            std::vector<std::string> arguments = {"damaged.vgm", "-o", "out.wav"};
            if (*seconds)
                arguments.insert(arguments.end(), {"-t", seconds});
            ProgramResult result = render(arguments);
            ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.standard_output;
            if (result.status == 0) {
                EXPECT_LE(read_wav(scratch + "/out.wav").frames(), 2u * recording_rate);
                EXPECT_NE(result.standard_output.find("the recording ends there"), std::string::npos);
            } else {
                EXPECT_NE(result.standard_output.find("not a playable file"), std::string::npos);
            }
            std::filesystem::remove(scratch + "/out.wav");
            EXPECT_EQ(files(), std::vector<std::string>{"damaged.vgm"});
        }
    }
}

TEST_F(MusicRender, OneUnpackLimitHoldsForEveryFormat)
{
    std::vector<uint8_t> fm = read_bytes(music + "/FMTUNE.VGM");
    struct SizeCase {
        const char* what;
        std::vector<uint8_t> bytes;
        int status;
    };
    // clang-format off
    const SizeCase cases[] = {
        {"console music unpacking to 60 MB", vgz_unpacking_to(psg_vgm(3579545, false), 60), 0},
        {"console music unpacking to 65 MB", vgz_unpacking_to(psg_vgm(3579545, false), 65), 9},
        {"FM music unpacking to 60 MB", vgz_unpacking_to(fm, 60), 0},
        {"FM music unpacking to 65 MB", vgz_unpacking_to(fm, 65), 9},
    };
    // clang-format on
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(test.what);
        write_file("large.vgz", test.bytes);
        ASSERT_LT(test.bytes.size(), 1u << 20);
        ProgramResult result = render({"large.vgz", "-o", "large.wav", "-t", "1"});
        EXPECT_EQ(result.status, test.status) << result.standard_output;
        if (test.status == 9) {
            EXPECT_NE(result.standard_output.find("not enough memory"), std::string::npos);
        }
        EXPECT_EQ(std::filesystem::exists(scratch + "/large.wav"), test.status == 0);
        std::filesystem::remove(scratch + "/large.wav");
    }
}

TEST_F(MusicRender, AnEndingSignalMidRenderLeavesNoFile)
{
    // A decoder that gives a second of sound and then spins: the render waits with its file open.
    write_file("spins.vgm", psg_vgm(3579545, true));
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        ProgramCall call;
        call.program = built::music_render;
        call.arguments = {"spins.vgm", "-o", "out.wav", "-t", "20"};
        call.working_directory = scratch;
        RunningProgram running = start_built_program(call);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (files().size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(files().size(), 2u) << "no file was being written";
        kill(running.pid, number);
        ProgramResult result = finish_built_program(running, 30);
        EXPECT_EQ(result.signal, number);
        EXPECT_EQ(files(), std::vector<std::string>{"spins.vgm"});
    }
}

// An OPNA log that writes a 440 Hz tone into the ADPCM-B memory through the memory-data register,
// then plays it for a second at 16 kHz.
std::vector<uint8_t> adpcm_upload_log(bool upload)
{
    constexpr double rate = 16000;
    std::vector<int16_t> tone(static_cast<size_t>(rate));
    for (size_t index = 0; index < tone.size(); ++index)
        tone[index] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * index / rate));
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

// A 16-bit mono WAV at 44.1 kHz: a tone of `hertz` for `seconds`.
std::vector<uint8_t> tone_wav(double hertz, double seconds)
{
    constexpr uint32_t rate = 44100;
    auto frames = static_cast<uint32_t>(rate * seconds);
    std::vector<uint8_t> bytes;
    auto text = [&](const char* word) {
        for (int index = 0; index < 4; ++index)
            bytes.push_back(static_cast<uint8_t>(word[index]));
    };
    auto number = [&](uint32_t value, int count) {
        for (int index = 0; index < count; ++index)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
    };
    text("RIFF");
    number(36 + 2 * frames, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);
    number(1, 2);
    number(rate, 4);
    number(2 * rate, 4);
    number(2, 2);
    number(16, 2);
    text("data");
    number(2 * frames, 4);
    for (uint32_t frame = 0; frame < frames; ++frame)
        number(static_cast<uint16_t>(std::lround(6000 * std::sin(2 * M_PI * hertz * frame / rate))), 2);
    return bytes;
}

// Rises a second over [from, to) of the left side, from below -500 to above +500: the drums'
// samples are held at their own rate, so a tone's images ripple about each zero crossing.
double crossings_per_second(const Wav& wav, double from_seconds, double to_seconds)
{
    constexpr int band = 500;
    int crossings = 0;
    bool low = false;
    size_t first = static_cast<size_t>(from_seconds * wav.rate), last = static_cast<size_t>(to_seconds * wav.rate);
    for (size_t frame = first; frame < last && 2 * frame < wav.samples.size(); ++frame) {
        int16_t sample = wav.samples[2 * frame];
        if (sample < -band)
            low = true;
        if (low && sample > band) {
            ++crossings;
            low = false;
        }
    }
    return crossings / (to_seconds - from_seconds);
}

// The six drum samples (their names in any letter case) in `folder`, each a 1 kHz tone.
void write_drum_samples(const std::string& folder, const std::string& damaged = "")
{
    std::filesystem::create_directories(folder);
    for (const char* name :
         {"2608_bd.wav", "2608_SD.WAV", "2608_Top.wav", "2608_HH.WAV", "2608_TOM.WAV", "2608_rim.WAV"}) {
        std::vector<uint8_t> bytes = tone_wav(1000, 0.15);
        if (damaged == name)
            bytes.assign(bytes.size(), 0x5A);
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST_F(MusicRender, TheUsersDrumSamplesPlayFromBesideTheSongOrTheSettingAndADamagedOneFallsBack)
{
    // Bass drum, snare and hi-hat together: as samples, one 1 kHz tone.
    std::filesystem::create_directories(scratch + "/song");
    std::string song = write_file("song/drums.s98", drum_log());
    write_drum_samples(scratch + "/song");
    ProgramResult beside = render({song, "-o", "beside.wav"});
    ASSERT_EQ(beside.status, 0) << beside.standard_output;
    EXPECT_EQ(beside.standard_output.find("music-render: drum"), std::string::npos) << beside.standard_output;
    Wav played = read_wav(scratch + "/beside.wav");
    EXPECT_NEAR(crossings_per_second(played, 0.01, 0.14), 1000, 20);
    EXPECT_GT(played.level(0.01, 0.14), audible_level);
    std::string elsewhere = write_file("drums.s98", drum_log());
    ASSERT_EQ(render({elsewhere, "-o", "ours.wav"}).status, 0);
    EXPECT_GT(std::abs(crossings_per_second(read_wav(scratch + "/ours.wav"), 0.01, 0.14) - 1000), 100);

    // The setting names a folder of samples for a song elsewhere.
    write_drum_samples(scratch + "/kit");
    ProgramResult named = render({elsewhere, "-o", "named.wav", "-r", scratch + "/kit"});
    ASSERT_EQ(named.status, 0) << named.standard_output;
    EXPECT_NEAR(crossings_per_second(read_wav(scratch + "/named.wav"), 0.01, 0.14), 1000, 20);

    // A damaged sample: one message, and our own snare plays with the others' tones.
    write_drum_samples(scratch + "/damaged", "2608_SD.WAV");
    ProgramResult damaged = render({elsewhere, "-o", "damaged.wav", "-r", scratch + "/damaged"});
    ASSERT_EQ(damaged.status, 0) << damaged.standard_output;
    EXPECT_NE(damaged.standard_output.find("2608_SD.WAV is not a WAV file; our own drums play for the snare"),
              std::string::npos)
        << damaged.standard_output;
    EXPECT_EQ(damaged.standard_output.find("music-render: "), damaged.standard_output.rfind("music-render: "))
        << damaged.standard_output;
    EXPECT_GT(std::abs(crossings_per_second(read_wav(scratch + "/damaged.wav"), 0.01, 0.14) - 1000), 50);

    // -i names the drums each of those plays.
    struct DrumsCase {
        std::vector<std::string> arguments;
        std::string line;
    };
    std::filesystem::copy_file(music + "/CASTLE.M", scratch + "/song/CASTLE.M");
    const DrumsCase cases[] = {
        {{song, "-i"}, "drums: the drum samples in " + scratch + "/song"},
        {{scratch + "/song/CASTLE.M", "-i"}, "drums: the drum samples in " + scratch + "/song"},
        {{elsewhere, "-i"}, "drums: our own drums"},
        {{elsewhere, "-i", "-r", scratch + "/damaged"},
         "drums: the drum samples in " + scratch + "/damaged, our own snare"},
    };
    for (const DrumsCase& test : cases) {
        ProgramResult facts = render(test.arguments);
        ASSERT_EQ(facts.status, 0) << facts.standard_output;
        EXPECT_NE(facts.standard_output.find(test.line + "\n"), std::string::npos) << facts.standard_output;
    }
    EXPECT_EQ(render({music + "/FMTUNE.VGM", "-i"}).standard_output.find("drums:"), std::string::npos);

    // A compiled song's rhythm part plays the samples beside it.
    ASSERT_EQ(render({scratch + "/song/CASTLE.M", "-o", "castle_samples.wav", "-t", "2"}).status, 0);
    ASSERT_EQ(render({music + "/CASTLE.M", "-o", "castle_ours.wav", "-t", "2"}).status, 0);
    EXPECT_FALSE(read_wav(scratch + "/castle_samples.wav").samples == read_wav(scratch + "/castle_ours.wav").samples);
}

// A YM2608 song with an intro and a loop in its middle: an FM note, an ADPCM-B tone its data
// block put in memory, then a looped phrase of two notes and the tone again.
std::vector<uint8_t> intro_and_loop_vgm()
{
    constexpr double rate = 16000;
    constexpr double chip_rate = 7987200 / 144.0;
    std::vector<int16_t> tone(static_cast<size_t>(rate / 2));
    for (size_t index = 0; index < tone.size(); ++index)
        tone[index] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 660 * index / rate));
    std::vector<uint8_t> encoded = encode_adpcm_b(tone);
    VgmWriter vgm(VgmChips{0, 7987200, false, false});
    vgm.set_title("Intro and loop");
    OpnRegisterWrite write = [&vgm](int port, uint8_t address, uint8_t data) {
        vgm.write_ym2608(0, port, address, data);
    };
    vgm.adpcm_block(0, 0x400, encoded);
    FmPatch patch;
    patch.operators[3].total_level = 0x10;
    patch.operators[3].sustain_level_release = 0x26;
    write_fm_patch(write, 0, patch);
    auto note = [&](double hertz, uint64_t samples) {
        write_fm_frequency(write, 0, fm_frequency_for(hertz, chip_rate));
        write_fm_key(write, 0, true);
        vgm.wait(samples);
        write_fm_key(write, 0, false);
        vgm.wait(2205);
    };
    note(440, 20000);
    uint32_t last_unit = static_cast<uint32_t>(0x400 / adpcm_unit_bytes + encoded.size() / adpcm_unit_bytes) - 1;
    play_adpcm_b(write, 0x400 / adpcm_unit_bytes, last_unit, rate, chip_rate, 0xC0);
    vgm.wait(12345);
    vgm.mark_loop();
    note(523.25, 9000);
    note(659.26, 11025);
    play_adpcm_b(write, 0x400 / adpcm_unit_bytes, last_unit, rate, chip_rate, 0xFF);
    vgm.wait(30000);
    return vgm.bytes();
}

// An S98 of two YM2203s at their own clocks, the second on the right only, that plays once.
std::vector<uint8_t> two_chips_once_s98()
{
    S98Writer s98(1, 1000,
                  {S98Device{opn::ChipType::ym2203, 3993600},
                   S98Device{opn::ChipType::ym2203, 4000000, register_logs::s98::panning_all_left}});
    for (int chip = 0; chip < 2; ++chip) {
        OpnRegisterWrite write = [&s98, chip](int port, uint8_t address, uint8_t data) {
            s98.write(chip, port, address, data);
        };
        FmPatch patch;
        patch.operators[3].total_level = 0x14;
        write_fm_patch(write, 1, patch);
        write_fm_frequency(write, 1, fm_frequency_for(chip ? 330 : 220, (chip ? 4000000 : 3993600) / 72.0));
        write_fm_key(write, 1, true);
        s98.wait(777);
    }
    s98.wait(1500);
    return s98.bytes();
}

// A YM2203 note whose loop points at the end command: a loop of no time, which is none.
std::vector<uint8_t> loop_at_end_vgm()
{
    VgmWriter vgm(VgmChips{3993600, 0, false, false});
    OpnRegisterWrite write = [&vgm](int, uint8_t address, uint8_t data) { vgm.write_ym2203(0, address, data); };
    FmPatch patch;
    patch.operators[3].total_level = 0x10;
    write_fm_patch(write, 0, patch);
    write_fm_frequency(write, 0, fm_frequency_for(440, 3993600 / 72.0));
    write_fm_key(write, 0, true);
    vgm.wait(30000);
    vgm.mark_loop();
    return vgm.bytes();
}

TEST_F(MusicRender, AnExportedLogPlaysBackAsTheSongItself)
{
    struct Source {
        std::string path;
        const char* loop;     // how the export reports its loop; nullptr when it plays once
        bool panned = false;  // a YM2203 on one side only, which a VGM cannot say
    };
    // clang-format off
    const Source sources[] = {
        {music + "/FMTUNE.VGM", "looping from 0.000 s"},
        {music + "/OPNATUNE.S98", "looping from 0.000 s"},
        {write_file("intro.vgm", intro_and_loop_vgm()), "looping from 0.783 s"},
        {write_file("once.s98", two_chips_once_s98()), nullptr, true},
        {write_file("loop_at_end.vgm", loop_at_end_vgm()), nullptr},
    };
    // clang-format on
    for (const Source& source : sources) {
        ASSERT_EQ(render({source.path, "-o", "song.wav", "-t", "25"}).status, 0);
        ASSERT_EQ(render({source.path, "-o", "song-once.wav"}).status, 0);
        Wav song = read_wav(scratch + "/song.wav");
        EXPECT_GT(song.level(0, 25), audible_level);
        for (const char* log : {"log.vgm", "log.vgz", "log.s98"}) {
            SCOPED_TRACE(source.path + " as " + log);
            ProgramResult exported = render({source.path, "-o", log});
            ASSERT_EQ(exported.status, 0) << exported.standard_output;
            EXPECT_EQ(exported.standard_output.find("looping") != std::string::npos, source.loop != nullptr)
                << exported.standard_output;
            if (source.loop) {
                EXPECT_NE(exported.standard_output.find(source.loop), std::string::npos) << exported.standard_output;
            }
            ASSERT_EQ(render({log, "-o", "log.wav", "-t", "25"}).status, 0);
            ASSERT_EQ(render({log, "-o", "log-once.wav"}).status, 0);
            if (source.panned && std::string(log) != "log.s98") {
                EXPECT_NE(exported.standard_output.find("no panning for a YM2203"), std::string::npos);
                continue;
            }
            EXPECT_TRUE(read_wav(scratch + "/log.wav").samples == song.samples);
            EXPECT_TRUE(read_wav(scratch + "/log-once.wav").samples == read_wav(scratch + "/song-once.wav").samples);
        }
    }
}

// A compiled song that loops (CASTLE.M, its part A under the software LFO): the export is one
// pass and its loop, at once, and as an S98 it plays back as the song itself.
TEST_F(MusicRender, ACompiledSongExportsOnePassAndItsLoop)
{
    const std::string castle = music + "/CASTLE.M";
    ASSERT_EQ(render({castle, "-o", "song.wav", "-t", "40"}).status, 0);
    for (const char* log : {"castle.vgm", "castle.s98"}) {
        SCOPED_TRACE(log);
        ProgramResult exported = render({castle, "-o", log});
        ASSERT_EQ(exported.status, 0) << exported.standard_output;
        EXPECT_NE(exported.standard_output.find("of 30.142 s, looping from 15.077 s"), std::string::npos)
            << exported.standard_output;
    }
    ASSERT_EQ(render({"castle.s98", "-o", "log.wav", "-t", "40"}).status, 0);
    EXPECT_TRUE(read_wav(scratch + "/log.wav").samples == read_wav(scratch + "/song.wav").samples);
}

// An S98 whose every write is followed by one sync of a 44100th: as a VGM, each takes twice the bytes.
// The number after `label` in `text` (as "length: 13.965 s" or "looping from 13.965 s").
double seconds_after(const std::string& text, const std::string& label)
{
    size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

TEST_F(MusicRender, ALoopingCompiledSongExportsItsFirstPassAndOneLoop)
{
    for (const char* song : {"CANDLE.M", "RIVER.M", "CASTLE.M"}) {
        SCOPED_TRACE(song);
        ProgramResult facts = render({music + "/" + song, "-i"});
        ASSERT_EQ(facts.status, 0) << facts.standard_output;
        double first_pass = seconds_after(facts.standard_output, "length: ");
        double loop = seconds_after(facts.standard_output, "loop: ");
        ASSERT_GT(first_pass, 0);
        ASSERT_GT(loop, 0);
        ProgramResult log = render({music + "/" + song, "-o", "song.vgm"});
        ASSERT_EQ(log.status, 0) << log.standard_output;
        EXPECT_NEAR(seconds_after(log.standard_output, "register log of "), first_pass + loop, 0.01)
            << log.standard_output;
        EXPECT_NEAR(seconds_after(log.standard_output, "looping from "), first_pass, 0.01) << log.standard_output;
        std::filesystem::remove(scratch + "/song.vgm");
    }
}

std::vector<uint8_t> dense_s98(size_t megabytes)
{
    S98Writer s98(1, 44100, {S98Device{}});
    std::vector<uint8_t> bytes = s98.bytes();
    bytes.pop_back();  // its end command: the dump goes on
    while (bytes.size() < (megabytes << 20))
        bytes.insert(bytes.end(), {0x00, 0x28, 0x00, 0xFF});
    bytes.push_back(0xFD);
    return bytes;
}

TEST_F(MusicRender, ALogExportFailsWithItsStatusAndLeavesNoFile)
{
    write_file("dense.s98", dense_s98(48));
    const std::string fm = music + "/FMTUNE.VGM";
    struct FailureCase {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // clang-format off
    const FailureCase cases[] = {
        {{music + "/MORNING.MOD", "-o", "a.vgm"}, 1, "not an FM song"},
        {{music + "/PSGTUNE.VGM", "-o", "a.s98"}, 1, "not an FM song"},
        {{"missing.s98", "-o", "a.vgm"}, 6, "file not found"},
        {{fm, "2", "-o", "a.s98"}, 5, "music number out of range"},
        {{"dense.s98", "-o", "a.vgm"}, 9, "not enough memory"},
        {{fm, "-o", "a.vgm", "-t", "10"}, 2, "usage"},
        {{fm, "-o", "no/such/folder/a.s98"}, 3, "cannot write"},
    };
    // clang-format on
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " " + test.arguments[test.arguments.size() - 1]);
        ProgramResult result = render(test.arguments);
        EXPECT_EQ(result.status, test.status);
        EXPECT_NE(result.standard_output.find(test.message), std::string::npos) << result.standard_output;
        EXPECT_EQ(files(), std::vector<std::string>{"dense.s98"});
    }
    // The same dense log fits as an S98.
    EXPECT_EQ(render({"dense.s98", "-o", "a.s98"}).status, 0);
}

// The lines of `text`.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A short OPNA log with a Japanese title and tags, that plays once.
std::vector<uint8_t> tagged_s98()
{
    S98Writer s98(1, 100, {S98Device{}});
    s98.set_title("\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91");
    s98.set_tags({{"artist", "\xE4\xBD\x9C\xE6\x9B\xB2\xE8\x80\x85"}, {"game", "Night Pass"}, {"comment", "a memo"}});
    OpnRegisterWrite write = [&s98](int port, uint8_t address, uint8_t data) { s98.write(0, port, address, data); };
    const uint8_t levels[6] = {31, 31, 31, 31, 31, 31};
    set_up_rhythm(write, 0x3F, levels);
    strike_rhythm(write, bass_drum);
    write_ssg_tone(write, 1, 284);
    write(0, 0x07, 0x3D);  // the mixer: the tone of SSG 2 alone
    write(0, 0x09, 0x0C);
    s98.wait(150);
    return s98.bytes();
}

TEST_F(MusicRender, TheFactsOfASongArePrintedInUtf8)
{
    struct FactsCase {
        std::string path;
        std::vector<std::string> number;
        std::vector<std::string> lines;  // each among the output's lines
    };
    // clang-format off
    const FactsCase cases[] = {
        {music + "/FMTUNE.VGM", {},
         {"format: VGM 1.71", "chip: YM2203 at 3993600 Hz", "parts: FM 1, FM 2, FM 3, SSG 1, SSG 2, SSG 3",
          "title: Night Pass", "length: 16.000 s", "loop: 16.000 s"}},
        {music + "/OPNATUNE.S98", {"1"},
         {"format: S98 version 3", "chip: YM2608 at 7987200 Hz",
          "parts: FM 1, FM 2, FM 3, FM 4, FM 5, FM 6, SSG 1, rhythm, ADPCM", "title: Lantern Festival",
          "length: 16.000 s", "loop: 16.000 s"}},
        {write_file("intro.vgm", intro_and_loop_vgm()), {},
         {"parts: FM 1, ADPCM", "title: Intro and loop", "length: 2.018 s", "loop: 1.234 s"}},
        {write_file("tagged.s98", tagged_s98()), {},
         {"parts: SSG 2, rhythm", "title: \xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91",
          "composer: \xE4\xBD\x9C\xE6\x9B\xB2\xE8\x80\x85", "memo: game: Night Pass", "memo: comment: a memo",
          "length: 1.500 s", "note: it plays once, without a loop"}},
        {write_file("two.s98", two_chips_once_s98()), {},
         {"chip: YM2203 at 3993600 Hz", "chip: YM2203 at 4000000 Hz, on the right only", "parts: chip 1 FM 2, chip 2 FM 2"}},
        {music + "/MORNING.MOD", {}, {"parts: 4 channels", "title: Morning Road", "length: 23.040 s"}},
        {music + "/SUITE.MOD", {"2"}, {"note: 3 subsongs (music numbers 1-3)"}},
        {music + "/PSGTUNE.VGZ", {},
         {"format: VGM (Sega SMS/Genesis), gzip-packed", "parts: Square 1, Square 2, Square 3, Noise", "loop: 5.333 s"}},
        {music + "/OPLTUNE.RAW", {}, {"format: Raw AdLib Capture"}},
    };
    // clang-format on
    for (const FactsCase& test : cases) {
        SCOPED_TRACE(test.path);
        std::vector<std::string> arguments = {test.path};
        arguments.insert(arguments.end(), test.number.begin(), test.number.end());
        arguments.push_back("-i");
        ProgramCall call;
        call.program = built::music_render;
        call.arguments = arguments;
        call.environment = {"LC_ALL=C"};  // the plain locale: UTF-8, as the driver's messages
        ProgramResult result = run_built_program(call);
        ASSERT_EQ(result.status, 0) << result.standard_error;
        std::vector<std::string> lines = lines_of(result.standard_output);
        for (const std::string& line : test.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n"
                                                                                << result.standard_output;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"intro.vgm", "tagged.s98", "two.s98"}));
}

TEST_F(MusicRender, FactsOfAFileThatCannotBeReadHaveItsStatus)
{
    write_file("clock1.vgm", psg_vgm(1, false));
    const std::string fm = music + "/FMTUNE.VGM";
    struct FailureCase {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // clang-format off
    const FailureCase cases[] = {
        {{"clock1.vgm", "-i"}, 1, "not a playable file"},
        {{"missing.s98", "-i"}, 6, "file not found"},
        {{fm, "2", "-i"}, 5, "music number out of range"},
        {{fm, "-i", "-o", "a.wav"}, 2, "usage"},
        {{fm, "-i", "-t", "3"}, 2, "usage"},
    };
    // clang-format on
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " " + std::to_string(test.status));
        ProgramResult result = render(test.arguments);
        EXPECT_EQ(result.status, test.status);
        // Only music-render's own line: nothing of what the library said on its way down.
        if (test.status != 2) {
            EXPECT_EQ(lines_of(result.standard_output).size(), 1u) << result.standard_output;
        }
        EXPECT_NE(result.standard_output.find(test.message), std::string::npos) << result.standard_output;
    }
}

TEST_F(MusicRender, ABoardIsTakenByNameAndALogKeepsItsOwnChips)
{
    const std::string fm = music + "/FMTUNE.VGM";
    ASSERT_EQ(render({fm, "-o", "standard.wav", "-t", "2"}).status, 0);
    std::vector<int16_t> standard = read_wav(scratch + "/standard.wav").samples;
    for (const char* board : {"26k", "86", "73", "26K"}) {
        SCOPED_TRACE(board);
        ProgramResult result = render({fm, "-o", "board.wav", "-t", "2", "-b", board});
        ASSERT_EQ(result.status, 0) << result.standard_output;
        EXPECT_TRUE(read_wav(scratch + "/board.wav").samples == standard);
        EXPECT_EQ(render({fm, "-i", "-b", board}).status, 0);
        EXPECT_EQ(render({fm, "-b", board, "-o", "board.s98"}).status, 0);
    }
}

}  // namespace
