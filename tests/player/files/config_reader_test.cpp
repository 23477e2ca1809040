// The mp.cfg reader on files beside a made-up executable: the DriverTable paths it sets.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/system/machine.h"
#include "player/files/config_path.h"
#include "player/files/config_reader.h"
#include "reader_fixture.h"

namespace {

// Expected paths of rows 1 to 7.
using RowPaths = std::array<const char*, driver_row_count>;

struct ConfigCase {
    const char* lines;
    RowPaths paths;
};

class ConfigLines : public ReaderTest, public ::testing::WithParamInterface<ConfigCase> { };

TEST_P(ConfigLines, SetRowPaths)
{
    write_bytes(scratch.file("mp.cfg"), with_crlf(GetParam().lines));
    read_config(scratch.file("tavrix").c_str());
    for (int row = 1; row <= driver_row_count; ++row)
        EXPECT_STREQ(driver_table.rows[row].path, GetParam().paths[row - 1]) << "row " << row;
    EXPECT_STREQ(driver_table.mouse_driver_path, GetParam().paths[mouse_driver_row - 1]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, ConfigLines, ::testing::Values(
    ConfigCase{"; drivers of this machine\nSOLANV3=A:\\SOLAN\nKIVRA = A:\\DRV\nMOUSE=A:\\DOS\n",
               {"A:\\SOLAN\\SOLANV3.EXE", "A:\\DRV\\KIVRA.COM", "", "", "", "", "A:\\DOS\\MOUSE.COM"}},
    ConfigCase{"KIVRA=A:\\DRV\n", {"", "A:\\DRV\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{"KIVRA =  A:\\DRV\n", {"", "\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{"KIVRA=A:\\DRV\\\n", {"", "A:\\DRV\\\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{"KIVRA=A:\\DRV ; driver\n", {"", "A:\\DRV\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{"KIVRA=A:\\DRV;x\n", {"", "A:\\DRV\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{"kivra=A:\\DRV\n", {"", "", "", "", "", "", ""}},
    ConfigCase{"TOLMA=A:\\KIVRA\n", {"", "A:\\KIVRA\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{" ;KIVRA=A:\\DRV\n", {"", "A:\\DRV\\KIVRA.COM", "", "", "", "", ""}},
    ConfigCase{";KIVRA=A:\\DRV\n\nPERDIX=B:\\P\n", {"", "", "", "B:\\P\\PERDIX.COM", "", "", ""}},
    ConfigCase{"VANTO=A:\\V1\nVANTO=A:\\V2\nQUILLO=C:\\Q\n", {"", "", "", "", "A:\\V2\\VANTO.COM", "C:\\Q\\QUILLO.COM", ""}},
    // A name without "=" says nothing.
    ConfigCase{"KIVRA A:\\DRV\n", {"", "", "", "", "", "", ""}},
    // 53 bytes of directory fit with "\KIVRA.COM" into 63; one more is refused and the older line stays.
    ConfigCase{"KIVRA=A:\\DIRECTORY\\DIRECTORY\\DIRECTORY\\DIRECTORY\\ABCDEFGHIJ\n"
               "KIVRA=A:\\DIRECTORY\\DIRECTORY\\DIRECTORY\\DIRECTORY\\ABCDEFGHIJK\n",
               {"", "A:\\DIRECTORY\\DIRECTORY\\DIRECTORY\\DIRECTORY\\ABCDEFGHIJ\\KIVRA.COM", "", "", "", "", ""}},
    // A line longer than 79 bytes is read as two: its rest is a line of its own.
    ConfigCase{"; a long comment that runs on and on and on and on and on and on and on and on and on KIVRA=A:\\X\n",
               {"", "A:\\X\\KIVRA.COM", "", "", "", "", ""}}));
// clang-format on

TEST(ConfigPath, LiesBesideTheExecutable)
{
    struct PathCase {
        const char* executable;
        const char* config;
    };
    for (const PathCase& path :
         {PathCase{"C:\\TAVRIX\\TAVRIX.EXE", "C:\\TAVRIX\\mp.cfg"}, PathCase{"A:\\BIN\\Tavrix.Exe", "A:\\BIN\\mp.cfg"},
          PathCase{"/work/main/build/player/tavrix", "/work/main/build/player/mp.cfg"},
          PathCase{"A:\\TOOLS\\PLAYER.EXE", "A:\\TOOLS\\mp.cfg"}, PathCase{"tavrix", "mp.cfg"}}) {
        char config[128];
        ASSERT_TRUE(make_config_path(path.executable, config, sizeof config)) << path.executable;
        EXPECT_STREQ(config, path.config) << path.executable;
    }
    char small[8];
    EXPECT_FALSE(make_config_path("/long/directory/tavrix", small, sizeof small));
}

// No fixture: the child that the death test runs ends inside the reader and could not clean up.
TEST(ConfigReaderExit, MissingFileEndsWithStatus255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_machine(config_from_environment(), nullptr);
            read_config("/nonexistent-tavrix-directory/tavrix");
        },
        ::testing::ExitedWithCode(255), "");
}

}
