// Entering the music directory and going back, on the machine's drives and current directories.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "machine/base/pc98.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"
#include "player/drivers/driver_launch.h"
#include "player/files/player_state.h"

namespace {

int current_drive()
{
    DosRegs in{}, out{};
    in.h.ah = dos_function::get_default_drive;
    call_interrupt(dos_interrupt, in, out);
    return out.h.al;
}

void select_drive(int drive)
{
    DosRegs in{}, out{};
    in.h.ah = dos_function::select_disk;
    in.h.dl = static_cast<std::uint8_t>(drive);
    call_interrupt(dos_interrupt, in, out);
}

std::string current_directory()
{
    char buffer[80];
    return dos_get_current_directory(buffer, sizeof buffer) ? buffer : "";
}

class MusicDirectory : public testing::Test {
protected:
    std::filesystem::path root;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-dir-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        for (const char* directory : {"a/START", "a/SONGS", "b/MUSIC", "b/OTHER"})
            std::filesystem::create_directories(root / directory);
        MachineConfig config;
        config.clock_kind = ClockKind::virtual_time;
        config.drive_map = "A=" + (root / "a").string() + ";B=" + (root / "b").string();
        start_machine(config, nullptr);
        // Start on A:\START, with B:'s own current directory at \OTHER.
        select_drive(1);
        ASSERT_EQ(dos_change_directory("\\OTHER"), 0);
        select_drive(0);
        ASSERT_EQ(dos_change_directory("\\START"), 0);
    }

    void TearDown() override { std::filesystem::remove_all(root); }
};

struct EnterCase {
    const char* music_dir;
    int drive_inside;
    const char* directory_inside;
    const char* other_drive_after;  // B:'s current directory once back on A:
};

void PrintTo(const EnterCase& entry, std::ostream* stream)
{
    *stream << entry.music_dir;
}

class EnterAndLeave : public MusicDirectory, public testing::WithParamInterface<EnterCase> { };

TEST_P(EnterAndLeave, EntersTheMusicDirectoryAndRestoresTheStart)
{
    const EnterCase& entry = GetParam();
    std::snprintf(play_settings.music_dir, sizeof play_settings.music_dir, "%s", entry.music_dir);

    switch_music_dir(1);
    EXPECT_EQ(current_drive(), entry.drive_inside);
    EXPECT_EQ(current_directory(), entry.directory_inside);

    switch_music_dir(0);
    EXPECT_EQ(current_drive(), 0);
    EXPECT_EQ(current_directory(), "A:\\START");
    select_drive(1);
    EXPECT_EQ(current_directory(), entry.other_drive_after);
}

// clang-format off
const EnterCase enter_cases[] = {
    {"B:\\MUSIC", 1, "B:\\MUSIC", "B:\\MUSIC"},
    {"b:\\music", 1, "B:\\MUSIC", "B:\\MUSIC"},
    {"A:\\SONGS", 0, "A:\\SONGS", "B:\\OTHER"},
    // A directory that does not exist leaves the drive's own current directory as it was.
    {"B:\\MISSING", 1, "B:\\OTHER", "B:\\OTHER"},
    // An unmapped drive cannot be selected: the start drive and directory stay.
    {"Q:\\MUSIC", 0, "A:\\START", "B:\\OTHER"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Directories, EnterAndLeave, testing::ValuesIn(enter_cases));

}
