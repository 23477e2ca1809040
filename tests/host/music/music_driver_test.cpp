// The music driver as the player uses it: install, play, fade, stop, release and the result codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "host/demo_music/demo_instruments.h"
#include "host/demo_music/module_writer.h"
#include "host/demo_music/tune_notation.h"
#include "tests/host/music/driver_sandbox.h"
#include "tests/host/music/packed_song.h"
#include "tests/support/built_paths.h"
#include "tests/support/waiting.h"

namespace {

constexpr long frames_per_millisecond = sound_rate / 1000;
constexpr int position_jump_effect = 0xB;
// How far the renderer may be ahead of what the disk driver has written (its file buffer and
// one callback), with room to spare.
constexpr int output_lag_ms = 150;

class MusicDriverTest : public DriverSandbox {
protected:
    void install(const std::string& row, const std::vector<std::string>& options = {})
    {
        ProgramResult result = run(row, options);
        ASSERT_EQ(result.status, 0) << result.standard_output;
        ASSERT_GT(resident_pid(row), 0);
    }

    // Runs a command and returns the number of frames written once its run has ended: the
    // resident part acted before it answered, so what follows that mark (after the output lag)
    // is the command's effect.
    long command(const std::string& row, const std::vector<std::string>& arguments, int expected = 0)
    {
        ProgramResult result = run(row, arguments);
        EXPECT_EQ(result.status, expected) << result.standard_output;
        return sound_frames_written(sound);
    }

    // Level of the stretch [mark + from, mark + to) in milliseconds, once it has been written.
    double level_between(long mark, int from_ms, int to_ms)
    {
        long last = mark + to_ms * frames_per_millisecond;
        EXPECT_TRUE(wait_for_sound_frames(sound, last));
        return sound_level(sound, mark + from_ms * frames_per_millisecond, (to_ms - from_ms) * frames_per_millisecond);
    }

    int peak_between(long mark, int from_ms, int to_ms)
    {
        long last = mark + to_ms * frames_per_millisecond;
        EXPECT_TRUE(wait_for_sound_frames(sound, last));
        return sound_peak(sound, mark + from_ms * frames_per_millisecond, (to_ms - from_ms) * frames_per_millisecond);
    }
};

TEST_F(MusicDriverTest, EveryFormatAndSpellingOfANamePlays)
{
    // The content decides: a packed VGM under a name without extension plays too.
    std::filesystem::copy_file(music + "/PSGTUNE.VGZ", music + "/psgtune");
    install("KIVRA.COM");
    // clang-format off
    const std::vector<std::string> names = {
        "MORNING.MOD", "morning.mod", "EVENIN~1.MOD", "evening_harbour.mod",
        "PSGTUNE.VGM", "PSGTUNE.VGZ", "PSGTUNE", "OPLTUNE.RAW", music + "/FOREST.MOD",
        "FMTUNE.VGM", "OPNATUNE.S98",
    };
    // clang-format on
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        long mark = command("KIVRA.COM", {name});
        EXPECT_GT(level_between(mark, output_lag_ms, 450), playing_level);
    }
}

// The player waits fade_time x 57 retrace edges (about 0.5 s each) after "/f"; the driver's fade
// of the same number must be over, device closed, within that wait.
struct FadeCase {
    std::vector<std::string> options;
    int player_wait_ms;
};

class FadeTest : public MusicDriverTest, public ::testing::WithParamInterface<FadeCase> { };

TEST_P(FadeTest, TheFadeIsSilentBeforeThePlayersWaitEnds)
{
    install("TOLMA.COM", GetParam().options);
    long play_mark = command("TOLMA.COM", {"MORNING.MOD"});
    ASSERT_GT(level_between(play_mark, output_lag_ms, 450), playing_level);
    long fade_mark = command("TOLMA.COM", {"/f"});
    double early = level_between(fade_mark, 20, 80);
    EXPECT_GT(early, playing_level);
    long end = wait_until_output_stops(sound);
    ASSERT_GT(end, fade_mark);
    EXPECT_LT(end - fade_mark, GetParam().player_wait_ms * frames_per_millisecond);
    long half = fade_mark + (end - fade_mark) / 2;
    EXPECT_LT(sound_level(sound, half, 50 * frames_per_millisecond), early * 0.7);
    EXPECT_LT(sound_peak(sound, end - frames_per_millisecond, frames_per_millisecond), 300);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FadeLengths, FadeTest, ::testing::Values(
    FadeCase{{}, 3 * 505}, FadeCase{{"/F2"}, 2 * 505}, FadeCase{{"/F1"}, 505}, FadeCase{{"/F5"}, 5 * 505}),
    [](const ::testing::TestParamInfo<FadeCase>& test_info) {
        return test_info.param.options.empty() ? std::string("default") : test_info.param.options.front().substr(1);
    });
// clang-format on

TEST_F(MusicDriverTest, StopSilencesAtOnceAndANewPlayStartsAgain)
{
    install("VANTO.COM");
    long play_mark = command("VANTO.COM", {"BATTLE.MOD"});
    ASSERT_GT(level_between(play_mark, output_lag_ms, 450), playing_level);
    long stop_mark = command("VANTO.COM", {"/s"});
    long end = wait_until_output_stops(sound);
    ASSERT_GE(end, stop_mark);
    EXPECT_LT(end - stop_mark, output_lag_ms * frames_per_millisecond);
    // The song ramps out over a few milliseconds instead of breaking off.
    EXPECT_LT(sound_peak(sound, end - frames_per_millisecond / 2, frames_per_millisecond / 2), 2000);
    long again_mark = command("VANTO.COM", {"FOREST.MOD"});
    EXPECT_GT(level_between(again_mark, output_lag_ms, 450), playing_level);
}

// A module of three subsongs in which only the second is silent.
std::vector<uint8_t> loud_silent_loud_module()
{
    ModuleSong song;
    song.title = "number test";
    song.samples = demo_instruments();
    const char* loud = "C-2:47 ~ ~ ~ ~ ~ ~ ~ G-1:47 ~ ~ ~ ~ ~ ~ ~";
    const char* quiet = ". . . . . . . . . . . . . . . .";
    for (const char* line : {loud, quiet, loud}) {
        ModulePattern pattern;
        write_channel(pattern, 0, 3, line);
        pattern.cells[module_rows - 1][1].effect = position_jump_effect;  // each subsong loops on its own order
        pattern.cells[module_rows - 1][1].parameter = static_cast<int>(song.patterns.size());
        song.orders.push_back(static_cast<int>(song.patterns.size()));
        song.patterns.push_back(pattern);
    }
    return module_bytes(song);
}

TEST_F(MusicDriverTest, TheMusicNumberSelectsTheSubsongAndANewPlayReplacesTheSong)
{
    write_music_file("NUMBERS.MOD", loud_silent_loud_module());
    install("QUILLO.COM");
    long first = command("QUILLO.COM", {"NUMBERS.MOD", "1"});
    EXPECT_GT(level_between(first, output_lag_ms, 450), playing_level);
    long second = command("QUILLO.COM", {"NUMBERS.MOD", "2"});
    EXPECT_EQ(peak_between(second, output_lag_ms, 500), 0);
    long third = command("QUILLO.COM", {"NUMBERS.MOD", "3"});
    EXPECT_GT(level_between(third, output_lag_ms, 450), playing_level);
    long whole = command("QUILLO.COM", {"SUITE.MOD", "3"});
    EXPECT_GT(level_between(whole, output_lag_ms, 450), playing_level);
}

// The last frame at or after `from` (and before `to`) holding a sample that is not zero.
long last_sounding_frame(const SoundFile& sound, long from, long to)
{
    for (long frame = to - 1; frame >= from; --frame) {
        if (sound_peak(sound, frame, 1) > 0)
            return frame;
    }
    return -1;
}

TEST_F(MusicDriverTest, ASongReplacingAFadingOneRampsItOutInsteadOfCuttingIt)
{
    write_music_file("NUMBERS.MOD", loud_silent_loud_module());
    install("KIVRA.COM");
    long play_mark = command("KIVRA.COM", {"BATTLE.MOD"});
    ASSERT_GT(level_between(play_mark, output_lag_ms, 450), playing_level);
    command("KIVRA.COM", {"/f"});
    pause_milliseconds(200);
    long replaced = command("KIVRA.COM", {"NUMBERS.MOD", "2"});  // a silent subsong
    ASSERT_TRUE(wait_for_sound_frames(sound, replaced + 500 * frames_per_millisecond));
    long end = last_sounding_frame(sound, replaced - 300 * frames_per_millisecond,
                                   replaced + 500 * frames_per_millisecond);
    ASSERT_GT(end, replaced - 300 * frames_per_millisecond);
    double before = sound_level(sound, end - 12 * frames_per_millisecond, 6 * frames_per_millisecond);
    double last = sound_level(sound, end - frames_per_millisecond, frames_per_millisecond);
    EXPECT_GT(before, playing_level / 2);
    EXPECT_LT(last, before * 0.5);
    EXPECT_EQ(peak_between(end + 1, 0, 200), 0);
}

struct BadPlay {
    const char* what;
    std::vector<std::string> arguments;
    int result;
};

// The demo PSG tune with one byte of its chip clock damaged: the console-music library's
// decoder fails an assertion (and aborts) on the first sound it makes.
std::vector<uint8_t> decoder_aborting_tune(const std::string& demo_tune)
{
    constexpr size_t clock_top_byte = 14;
    constexpr uint8_t damaged_value = 223;
    std::ifstream in(demo_tune, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() > clock_top_byte)
        bytes[clock_top_byte] = damaged_value;
    return bytes;
}

class BadPlayTest : public MusicDriverTest, public ::testing::WithParamInterface<BadPlay> { };

TEST_P(BadPlayTest, AnswersWithItsCodeAndAMessageAndKeepsPlaying)
{
    std::filesystem::create_directory(music + "/SUBDIR");
    write_music_file("NOTES.TXT", {'s', 'o', 'n', 'g', 's', '\r', '\n'});
    write_music_file("EMPTY.MOD", {});
    write_music_file("DAMAGED.VGM", decoder_aborting_tune(music + "/PSGTUNE.VGM"));
    std::ifstream psg(music + "/PSGTUNE.VGM", std::ios::binary);
    write_music_file("HUGE.VGZ", vgz_unpacking_to(std::vector<uint8_t>((std::istreambuf_iterator<char>(psg)), {}), 65));
    install("KIVRA.COM");
    long play_mark = command("KIVRA.COM", {"MORNING.MOD"});
    ASSERT_GT(level_between(play_mark, output_lag_ms, 400), playing_level);
    ProgramResult result = run("KIVRA.COM", GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().result);
    EXPECT_FALSE(result.standard_output.empty());
    long after = sound_frames_written(sound);
    EXPECT_GT(level_between(after, 0, 200), playing_level);  // the song that played goes on
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ResultCodes, BadPlayTest, ::testing::Values(
    BadPlay{"text file", {"NOTES.TXT"}, 1},
    BadPlay{"empty file", {"EMPTY.MOD"}, 1},
    BadPlay{"file whose decoder aborts", {"DAMAGED.VGM"}, 1},
    BadPlay{"directory", {"SUBDIR"}, 1},
    BadPlay{"file unpacking beyond 64 MB", {"HUGE.VGZ"}, 9},
    BadPlay{"missing file", {"NOSUCH.MOD"}, 6},
    BadPlay{"missing directory", {"NODIR\\SONG.MOD"}, 6},
    BadPlay{"number above the subsongs", {"SUITE.MOD", "99"}, 5},
    BadPlay{"number zero", {"SUITE.MOD", "0"}, 5},
    BadPlay{"number that is no number", {"SUITE.MOD", "two"}, 5},
    BadPlay{"second track of a single-track file", {"PSGTUNE.VGM", "2"}, 5},
    BadPlay{"bad option", {"/Q"}, 1}),
    [](const ::testing::TestParamInfo<BadPlay>& test_info) {
        std::string name = test_info.param.what;
        for (char& character : name) if (!isalnum(static_cast<unsigned char>(character))) character = '_';
        return name;
    });
// clang-format on

TEST_F(MusicDriverTest, EveryCallWhileNotResidentAnswersNotResident)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"MORNING.MOD"}, {"MORNING.MOD", "1"}, {"/f"}, {"/s"}, {"/r"}}) {
        SCOPED_TRACE(arguments.front());
        ProgramResult result = run("TOLMA.COM", arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(block_count(), 0);
    }
}

TEST_F(MusicDriverTest, ASecondInstallLeavesTheFirstAloneAndNoSecondBlock)
{
    install("KIVRA.COM", {"/F2"});
    pid_t first = resident_pid("KIVRA.COM");
    ProgramResult again = run("KIVRA.COM", {"/F2"});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.standard_output.find("既に常駐しています"), std::string::npos) << again.standard_output;
    EXPECT_EQ(block_count(), 1);
    EXPECT_EQ(resident_pid("KIVRA.COM"), first);
}

struct RowRelease {
    const char* row;
    std::vector<std::string> release_arguments;
};

class RowReleaseTest : public MusicDriverTest, public ::testing::WithParamInterface<RowRelease> { };

TEST_P(RowReleaseTest, ReleaseEndsTheProcessAndFreesTheBlock)
{
    const RowRelease& row = GetParam();
    install(row.row);
    pid_t pid = resident_pid(row.row);
    command(row.row, {"FOREST.MOD"}, row.row == std::string("SOLANV3.EXE") ? 3 : 0);
    ProgramResult result = run(row.row, row.release_arguments);
    EXPECT_EQ(result.status, 0) << result.standard_output;
    EXPECT_EQ(resident_pid(row.row), -1);
    EXPECT_EQ(block_count(), 0);
    EXPECT_FALSE(process_alive(pid));
    EXPECT_FALSE(std::filesystem::exists(registry + "/music-driver-" + row.row + ".sock"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, RowReleaseTest, ::testing::Values(
    RowRelease{"SOLANV3.EXE", {"/r"}}, RowRelease{"KIVRA.COM", {}}, RowRelease{"TOLMA.COM", {"/r"}},
    RowRelease{"PERDIX.COM", {}}, RowRelease{"VANTO.COM", {"/R"}}, RowRelease{"QUILLO.COM", {"/r"}}),
    [](const ::testing::TestParamInfo<RowRelease>& test_info) {
        std::string name = test_info.param.row;
        return name.substr(0, name.find('.'));
    });
// clang-format on

TEST_F(MusicDriverTest, RowsReleasedByOptionsStayOnARunWithoutArguments)
{
    install("TOLMA.COM");
    pid_t pid = resident_pid("TOLMA.COM");
    ProgramResult result = run("TOLMA.COM");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(resident_pid("TOLMA.COM"), pid);
    EXPECT_EQ(block_count(), 1);
}

TEST_F(MusicDriverTest, TheFirstRowPlaysOnlyWhileItsCompanionIsResident)
{
    install("SOLANV3.EXE");
    EXPECT_EQ(run("SOLANV3.EXE", {"MORNING.MOD"}).status, 3);
    ASSERT_EQ(run("razeva3ru.exe").status, 0);
    long mark = command("SOLANV3.EXE", {"MORNING.MOD"});
    EXPECT_GT(level_between(mark, output_lag_ms, 450), playing_level);
}

TEST_F(MusicDriverTest, TheResidentPartEndsItselfWhenItsOwnerIsGone)
{
    // The install run's parent is the owner; here it is a short-lived process of its own, which
    // says which process stayed resident before it ends (the resident may end at once then).
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t owner = fork();
    if (owner == 0) {
        ProgramResult result = run("PERDIX.COM");
        pid_t installed = resident_pid("PERDIX.COM");
        bool told = write(report[1], &installed, sizeof installed) == sizeof installed;
        _exit(result.status == 0 && told ? 0 : 1);
    }
    close(report[1]);
    pid_t resident = -1;
    ASSERT_EQ(read(report[0], &resident, sizeof resident), static_cast<ssize_t>(sizeof resident));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(owner, &status, 0), owner);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(resident, 0);
    wait_until([&] { return !process_alive(resident); });
    EXPECT_FALSE(process_alive(resident));
    EXPECT_EQ(block_count(), 0);
}

TEST_F(MusicDriverTest, AResidentWhoseBlockIsTakenAwayEndsItself)
{
    for (const char* name : {"KIVRA.COM", "MOUSE.COM"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run(name).status, 0);
        pid_t resident = resident_pid(name);
        ASSERT_GT(resident, 0);
        for (const auto& entry : std::filesystem::directory_iterator(registry)) {
            std::ifstream block(entry.path());
            std::string first_line;
            std::getline(block, first_line);
            if (first_line == "pid=" + std::to_string(resident))
                std::filesystem::remove(entry.path());
        }
        wait_until([&] { return !process_alive(resident); });
        EXPECT_FALSE(process_alive(resident));
    }
}

}  // namespace

namespace {

TEST_F(MusicDriverTest, ARegistryDeepInTheTreeStillCarriesTheCommands)
{
    // Deeper than a UNIX socket address can name directly.
    registry += "/" + std::string(60, 'r') + "/" + std::string(60, 's');
    std::filesystem::create_directories(registry);
    std::filesystem::permissions(registry, std::filesystem::perms::owner_all);
    setenv("PC98_RESIDENCY", registry.c_str(), 1);
    install("KIVRA.COM");
    long mark = command("KIVRA.COM", {"MORNING.MOD"});
    EXPECT_GT(level_between(mark, output_lag_ms, 450), playing_level);
    EXPECT_EQ(run("KIVRA.COM").status, 0);  // the run without arguments releases this row
    EXPECT_EQ(block_count(), 0);
}

TEST_F(MusicDriverTest, TheVolumeOptionScalesTheOutput)
{
    install("VANTO.COM", {"/V0"});
    long mark = command("VANTO.COM", {"BATTLE.MOD"});
    EXPECT_EQ(peak_between(mark, output_lag_ms, 450), 0);
}

TEST_F(MusicDriverTest, WithoutASoundDeviceItSaysSoOnceAndStillServes)
{
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    ProgramResult installed = run("KIVRA.COM");
    EXPECT_EQ(installed.status, 0);
    EXPECT_NE(installed.standard_output.find("無音で演奏します"), std::string::npos) << installed.standard_output;
    EXPECT_GT(resident_pid("KIVRA.COM"), 0);
    ProgramResult played = run("KIVRA.COM", {"MORNING.MOD"});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.standard_output.find("無音で演奏します"), std::string::npos) << played.standard_output;
    EXPECT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
}

}  // namespace

namespace {

TEST_F(MusicDriverTest, ACopyWithoutItsResidentPartSaysSoAndInstallsNothing)
{
    std::string lonely = root + "/lonely";
    std::filesystem::create_directory(lonely);
    std::filesystem::copy_file(built::music_driver, lonely + "/KIVRA.COM");
    std::filesystem::permissions(lonely + "/KIVRA.COM", std::filesystem::perms::owner_all);
    ProgramResult result = run_host_program(lonely + "/KIVRA.COM", {}, music);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.standard_output.find("music-driver-resident"), std::string::npos) << result.standard_output;
    EXPECT_EQ(block_count(), 0);
}

}  // namespace
