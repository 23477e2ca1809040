// Every way start-up can fail through the real tavrix: messages, what was run, status 255, nothing left.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "player_setup.h"

namespace {

using Lines = std::vector<std::string>;

constexpr char forced_end[] = "強制終了します\n";
constexpr char not_found[] = "音源ドライバが見つかりません\n";
constexpr char not_resident[] = "音源ドライバが常駐していません\n";

struct FailureCase {
    const char* what;
    const char* driver;
    const char* rules;
    std::string expected_errors;  // the start-up messages, in order, at the end of the error stream
    Lines expected_calls;
    void (*change)(Installation&);
};

void keep_installation(Installation&)
{
}
void without_kivra(Installation& installation)
{
    std::erase(installation.installed_drivers, "KIVRA.COM");
}
void without_quillo(Installation& installation)
{
    std::erase(installation.installed_drivers, "QUILLO.COM");
}
void without_solan(Installation& installation)
{
    installation.solan_installed = false;
}
void without_solan_row(Installation& installation)
{
    installation.with_solan_row = false;
}
// Row 1's path takes all 63 bytes, so the companion's name no longer fits beside it.
void solan_in_long_directory(Installation& installation)
{
    installation.solan_directory = "A:\\" + std::string(48, 'D');
}

// clang-format off
const FailureCase failure_cases[] = {
    {"CompanionOutOfMemory", "SOLANV3.EXE", "razeva3ru.exe install exit 1",
     std::string("常駐においてメモリアロケートに失敗しました\n") + forced_end, {"razeva3ru.exe"}, keep_installation},
    {"CompanionShowedHelp", "SOLANV3.EXE", "razeva3ru.exe install exit 2",
     std::string("ヘルプ表示により終了しました\n") + forced_end, {"razeva3ru.exe"}, keep_installation},
    {"CompanionReleasedItself", "SOLANV3.EXE", "razeva3ru.exe install exit 3",
     std::string("常駐解除により終了しました\n") + forced_end, {"razeva3ru.exe"}, keep_installation},
    // Releasing the companion after the missing driver frees memory, so the block is not unchanged.
    {"DefaultDriverNotFound", "SOLANV3.EXE", "", std::string(not_found) + forced_end,
     {"razeva3ru.exe", "razeva3ru.exe"}, without_solan},
    // A companion that never stays leaves the block unchanged: it is run after each message.
    {"DefaultDriverNotFoundCompanionNotResident", "SOLANV3.EXE", "razeva3ru.exe * not-resident",
     std::string(not_found) + not_resident + forced_end, {"razeva3ru.exe", "razeva3ru.exe", "razeva3ru.exe"},
     without_solan},
    {"MouseDriverNameChoosesDefaultFamily", "MOUSE.COM", "", std::string(not_found) + forced_end,
     {"razeva3ru.exe", "razeva3ru.exe"}, keep_installation},
    {"RowTwoNotFound", "KIVRA.COM", "", std::string(not_found) + not_resident + forced_end, {}, without_kivra},
    {"RowSixNotFound", "quillo.com", "", std::string(not_found) + not_resident + forced_end, {}, without_quillo},
    {"RowTwoNotResident", "KIVRA.COM", "KIVRA.COM install not-resident", std::string(not_resident) + forced_end,
     {"KIVRA.COM"}, keep_installation},
    // Resident, and still the largest free block is as large as before.
    {"RowTwoResidentWithoutTakingMemory", "KIVRA.COM", "KIVRA.COM install size 0", std::string(not_resident) + forced_end,
     {"KIVRA.COM"}, keep_installation},
    {"RowTwoCrashesOnInstall", "KIVRA.COM", "KIVRA.COM install crash", std::string(not_resident) + forced_end,
     {"KIVRA.COM"}, keep_installation},
    {"DefaultDriverNotResident", "SOLANV3.EXE", "SOLANV3.EXE install not-resident",
     std::string(not_resident) + forced_end, {"razeva3ru.exe", "SOLANV3.EXE", "razeva3ru.exe"}, keep_installation},
    {"DefaultRowNotConfigured", "SOLANV3.EXE", "",
     std::string("mp.cfg に SOLANV3 の設定がないため razeva3ru.exe を起動できません\n") + forced_end, {},
     without_solan_row},
    {"CompanionPathTooLong", "SOLANV3.EXE", "", std::string("razeva3ru.exe のパスが長すぎます\n") + forced_end, {},
     solan_in_long_directory},
};
// clang-format on

void PrintTo(const FailureCase& failure, std::ostream* stream)
{
    *stream << failure.what;
}

class StartUpFailure : public testing::TestWithParam<FailureCase> { };

TEST_P(StartUpFailure, ReportsStopsWith255AndLeavesNothing)
{
    const FailureCase& failure = GetParam();
    PlayerSandbox sandbox;
    Installation installation;
    failure.change(installation);
    install_doubles(sandbox, installation);
    sandbox.rules = failure.rules;
    ProgramResult run = run_to_power(sandbox, playlist_text(failure.driver, music_dir));

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 255);
    ASSERT_GE(run.standard_error.size(), failure.expected_errors.size()) << run.standard_error;
    EXPECT_EQ(run.standard_error.substr(run.standard_error.size() - failure.expected_errors.size()),
              failure.expected_errors);
    EXPECT_EQ(call_lines(sandbox), failure.expected_calls);

    // The display is blank while the programs run and shown again for the messages; the screen
    // is neither cleared nor shifted, the console untouched, the mouse never started.
    Lines screen = events_of(sandbox, {"display", "crt", "full-screen", "mouse"});
    Lines expected_screen{"display off", "display on"};
    EXPECT_EQ(screen, expected_screen);
    EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty());
    EXPECT_TRUE(sandbox.live_processes().empty());
}

TEST(StartUpRefusal, AHostProgramNamedAsTheDriverIsNoDosProgramAndNeverRuns)
{
    PlayerSandbox sandbox;
    Installation installation;
    install_doubles(sandbox, installation);
    // The host's shell is on PATH, and the playlist asks for it with a command.
    sandbox.environment.push_back("PATH=" + std::string(solan_dir) + ";/bin;/usr/bin");
    ProgramResult run = run_to_power(sandbox, playlist_text("sh", music_dir, "-c echo>PWNED"));

    expect_missing_default_driver(sandbox, run);
    EXPECT_FALSE(std::filesystem::exists(host_directory(sandbox, music_dir) + "/PWNED"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Causes, StartUpFailure, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<FailureCase>& test_info) { return std::string(test_info.param.what); });
// clang-format on

}
