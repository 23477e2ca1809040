// Choosing the driver row by name, and the companion's path beside row 1's driver.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "player/drivers/driver_choice.h"
#include "player/files/player_state.h"

namespace {

void configure_rows()
{
    const char* paths[] = {"",
                           "A:\\SOLAN\\SOLANV3.EXE",
                           "A:\\DRV\\KIVRA.COM",
                           "A:\\DRV\\TOLMA.COM",
                           "A:\\DRV\\PERDIX.COM",
                           "A:\\DRV\\VANTO.COM",
                           "A:\\DRV\\QUILLO.COM",
                           "A:\\DOS\\MOUSE.COM"};
    for (int row = 1; row <= driver_row_count; ++row)
        std::snprintf(driver_table.rows[row].path, sizeof driver_table.rows[row].path, "%s", paths[row]);
}

struct ChoiceCase {
    const char* driver_name;
    int16 driver_index;
    int16 uses_helper_program;
    const char* driver_path;
};

void PrintTo(const ChoiceCase& choice, std::ostream* stream)
{
    *stream << choice.driver_name;
}

class DriverChoice : public testing::TestWithParam<ChoiceCase> { };

TEST_P(DriverChoice, PicksTheRowByItsWholeNameInAnyCase)
{
    configure_rows();
    std::snprintf(play_settings.driver_name, sizeof play_settings.driver_name, "%s", GetParam().driver_name);
    driver_table.uses_helper_program = 1;
    choose_driver();
    EXPECT_EQ(driver_table.driver_index, GetParam().driver_index);
    EXPECT_EQ(driver_table.uses_helper_program, GetParam().uses_helper_program);
    EXPECT_STREQ(driver_table.driver_path, GetParam().driver_path);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, DriverChoice,
                         testing::Values(ChoiceCase{"KIVRA.COM", 1, 0, "A:\\DRV\\KIVRA.COM"},
                                         ChoiceCase{"kivra.com", 1, 0, "A:\\DRV\\KIVRA.COM"},
                                         ChoiceCase{"QuIlLo.CoM", 5, 0, "A:\\DRV\\QUILLO.COM"},
                                         ChoiceCase{"PERDIX.COM", 3, 0, "A:\\DRV\\PERDIX.COM"},
                                         ChoiceCase{"KIVRA", 0, 1, "A:\\SOLAN\\SOLANV3.EXE"},
                                         ChoiceCase{"KIVRA.COMX", 0, 1, "A:\\SOLAN\\SOLANV3.EXE"},
                                         ChoiceCase{"SOLANV3.EXE", 0, 1, "A:\\SOLAN\\SOLANV3.EXE"},
                                         ChoiceCase{"MOUSE.COM", 0, 1, "A:\\SOLAN\\SOLANV3.EXE"}));
// clang-format on

struct HelperCase {
    std::string driver_path;
    bool derived;
    std::string helper_path;
};

void PrintTo(const HelperCase& helper, std::ostream* stream)
{
    *stream << '"' << helper.driver_path << '"';
}

class HelperPath : public testing::TestWithParam<HelperCase> { };

TEST_P(HelperPath, LiesBesideRowOnesDriverAndFitsItsField)
{
    std::snprintf(driver_table.driver_path, sizeof driver_table.driver_path, "%s", GetParam().driver_path.c_str());
    const char* message = nullptr;
    EXPECT_EQ(derive_helper_path(message), GetParam().derived);
    EXPECT_EQ(driver_table.helper_path, GetParam().helper_path);
    EXPECT_EQ(message == nullptr, GetParam().derived);
}

// "A:\" and a directory of n letters, then "\SOLANV3.EXE".
std::string solan_path(int letters)
{
    return "A:\\" + std::string(static_cast<std::size_t>(letters), 'D') + "\\SOLANV3.EXE";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, HelperPath,
    testing::Values(HelperCase{"A:\\SOLAN\\SOLANV3.EXE", true, "A:\\SOLAN\\razeva3ru.exe"},
                    HelperCase{"\\SOLANV3.EXE", true, "\\razeva3ru.exe"},
                    // 50 bytes before the name: the companion's path is 63 bytes, the most the field holds.
                    HelperCase{solan_path(46), true, "A:\\" + std::string(46, 'D') + "\\razeva3ru.exe"},
                    HelperCase{solan_path(47), false, ""},
                    HelperCase{"", false, ""},
                    HelperCase{"A:\\SOLAN\\solanv3.exe", false, ""}));
// clang-format on

}
