// A music folder is data someone else made: a program planted in it, or in any other folder the
// playlist names, never runs as row 1's driver; the driver runs from where it is installed.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "player_setup.h"

namespace {

using Lines = std::vector<std::string>;

constexpr char plant_dir[] = "B:\\PLANT";

struct PlantCase {
    const char* what;
    const char* driver;          // the playlist's driver value
    const char* folder;          // DOS folder the program is planted in
    const char* planted;         // its file name there
    bool shell_link = false;     // a link to the host's shell instead of a script
    const char* path = nullptr;  // PATH, when not just the installation's folder
};

// clang-format off
const PlantCase plant_cases[] = {
    {"DriverNameInTheMusicFolder", "SOLANV3.EXE", music_dir, "SOLANV3.EXE"},
    {"OtherNameInTheMusicFolder", "EVIL.COM", music_dir, "EVIL.COM"},
    {"LowerCaseNameInTheMusicFolder", "x.com", music_dir, "X.COM"},
    {"ShellLinkedIntoTheMusicFolder", "SH.COM", music_dir, "SH.COM", true},
    {"MusicFolderNamedInFull", "B:\\MUSIC\\EVIL.COM", music_dir, "EVIL.COM"},
    {"MusicFolderNamedByItsDrive", "B:EVIL.COM", music_dir, "EVIL.COM"},
    {"FolderBesideTheMusicNamedRelatively", "..\\PLANT\\EVIL.COM", plant_dir, "EVIL.COM"},
    {"FolderNamedInFull", "B:\\PLANT\\EVIL.COM", plant_dir, "EVIL.COM"},
    // Folders on PATH that are taken from the current directory or drive reach the music folder too.
    {"CurrentDirectoryOnPath", "EVIL.COM", music_dir, "EVIL.COM", false, ".;A:\\SOLAN"},
    {"RootOfTheCurrentDriveOnPath", "EVIL.COM", music_dir, "EVIL.COM", false, "\\MUSIC;A:\\SOLAN"},
    {"RelativeFolderOnPath", "EVIL.COM", plant_dir, "EVIL.COM", false, "..\\PLANT;A:\\SOLAN"},
};
// clang-format on

void PrintTo(const PlantCase& plant, std::ostream* stream)
{
    *stream << plant.what;
}

// The file a planted program leaves when it runs (the shell's "id>P" leaves P in the music folder).
std::filesystem::path ran_marker(const PlayerSandbox& sandbox)
{
    return sandbox.root / "PLANTED_RAN";
}

void plant(const PlayerSandbox& sandbox, const PlantCase& plant)
{
    std::filesystem::path folder = host_directory(sandbox, plant.folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path program = folder / plant.planted;
    if (plant.shell_link) {
        std::filesystem::create_symlink("/bin/sh", program);
        return;
    }
    sandbox.write_file(program, "#!/bin/sh\nid > '" + ran_marker(sandbox).string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec);
}

class PlantedProgram : public testing::TestWithParam<PlantCase> { };

TEST_P(PlantedProgram, NeverRunsAndIsAMissingDriver)
{
    const PlantCase& planted = GetParam();
    PlayerSandbox sandbox;
    Installation installation;
    installation.solan_installed = false;
    install_doubles(sandbox, installation);
    plant(sandbox, planted);
    if (planted.path != nullptr)
        sandbox.environment.push_back(std::string("PATH=") + planted.path);
    ProgramResult run = run_to_power(sandbox, playlist_text(planted.driver, music_dir, "-c id>P"));

    expect_missing_default_driver(sandbox, run);
    EXPECT_FALSE(std::filesystem::exists(ran_marker(sandbox))) << "the planted program ran";
    EXPECT_FALSE(std::filesystem::exists(host_directory(sandbox, music_dir) + "/P")) << "the shell ran";
    EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Plants, PlantedProgram, testing::ValuesIn(plant_cases),
                         [](const testing::TestParamInfo<PlantCase>& test_info) {
                             return std::string(test_info.param.what);
                         });
// clang-format on

// The installed driver starts, plays and is released; a copy planted under its name beside the
// music never runs.
TEST(InstalledDriver, RunsFromWhereItIsInstalled)
{
    struct InstalledCase {
        const char* what;
        const char* driver;
        bool solan_on_path;
        const char* extra_path;  // another PATH folder holding the driver, or nullptr
    };
    // clang-format off
    const InstalledCase cases[] = {
        {"in the configured folder, not on PATH", "SOLANV3.EXE", false, nullptr},
        {"along PATH", "SOLANV3.EXE", true, nullptr},
        {"named with its configured folder", "A:\\SOLAN\\SOLANV3.EXE", false, nullptr},
        {"another name in a PATH folder", "OTHER.EXE", false, "A:\\EXTRA"},
    };
    // clang-format on
    for (const InstalledCase& installed : cases) {
        SCOPED_TRACE(installed.what);
        PlayerSandbox sandbox;
        Installation installation;
        installation.solan_on_path = installed.solan_on_path;
        install_doubles(sandbox, installation);
        std::string program = installed.driver;
        program.erase(0, program.find_last_of('\\') + 1);
        if (installed.extra_path != nullptr) {
            sandbox.install_double(built_driver_double(),
                                   std::filesystem::path(host_directory(sandbox, installed.extra_path)) / program);
            sandbox.environment.push_back("PATH=/usr/bin:/bin;" + std::string(installed.extra_path));
        }
        plant(sandbox, PlantCase{"copy", installed.driver, music_dir, program.c_str()});
        ProgramResult run = run_to_power(sandbox, playlist_text(installed.driver, music_dir));

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << run.standard_error;
        EXPECT_FALSE(std::filesystem::exists(ran_marker(sandbox))) << "the planted copy ran";
        Lines calls = call_lines(sandbox);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[1].substr(calls[1].find_last_of('\\') + 1), program);
        EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty());
    }
}

}
