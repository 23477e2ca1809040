// Each driver row is released its own way at POWER: rows 2 and 4 by a bare run, the others by "/r".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "player_setup.h"

namespace {

using Lines = std::vector<std::string>;

struct ReleaseCase {
    const char* driver;    // the playlist's driver value
    Lines expected_calls;  // from install to the last release
};

// clang-format off
const ReleaseCase release_cases[] = {
    {"SOLANV3.EXE", {"razeva3ru.exe", "SOLANV3.EXE", "SOLANV3.EXE /r", "razeva3ru.exe"}},
    {"KIVRA.COM", {"KIVRA.COM", "KIVRA.COM"}},
    {"tolma.com", {"tolma.com", "TOLMA.COM /r"}},
    {"PERDIX.COM", {"PERDIX.COM", "PERDIX.COM"}},
    {"VANTO.COM", {"VANTO.COM", "VANTO.COM /r"}},
    {"Quillo.Com", {"Quillo.Com", "QUILLO.COM /r"}},
};
// clang-format on

void PrintTo(const ReleaseCase& release, std::ostream* stream)
{
    *stream << release.driver;
}

class ReleaseRule : public testing::TestWithParam<ReleaseCase> { };

TEST_P(ReleaseRule, ReleasesTheChosenRowItsWay)
{
    PlayerSandbox sandbox;
    Installation installation;
    installation.with_mouse = false;
    install_doubles(sandbox, installation);
    ProgramResult run = run_to_power(sandbox, playlist_text(GetParam().driver, music_dir));
    EXPECT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(call_lines(sandbox), GetParam().expected_calls);
    EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty()) << "the driver stayed resident";
    EXPECT_TRUE(sandbox.live_processes().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReleaseRule, testing::ValuesIn(release_cases),
                         [](const testing::TestParamInfo<ReleaseCase>& test_info) {
                             std::string name = test_info.param.driver;
                             name.erase(name.find('.'));
                             return name;
                         });
// clang-format on

}
