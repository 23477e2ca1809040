// The companion program and the mouse driver program: stay resident, then release on the next call.
#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "tests/host/music/driver_sandbox.h"

namespace {

using CompanionAndMouseTest = DriverSandbox;

TEST_F(CompanionAndMouseTest, CompanionStaysResidentThenReleasesWithExitCodeThree)
{
    ProgramResult first = run("razeva3ru.exe");
    EXPECT_EQ(first.status, 0) << first.standard_output;
    pid_t pid = resident_pid("RAZEVA3RU.EXE");
    ASSERT_GT(pid, 0);
    ProgramResult second = run("razeva3ru.exe");
    EXPECT_EQ(second.status, 3) << second.standard_output;
    EXPECT_FALSE(second.standard_output.empty());
    EXPECT_EQ(block_count(), 0);
    EXPECT_FALSE(process_alive(pid));
    EXPECT_EQ(run("razeva3ru.exe").status, 0);  // and it can stay resident again
    EXPECT_EQ(block_count(), 1);
}

TEST_F(CompanionAndMouseTest, CompanionHelpEndsWithExitCodeTwoAndStaysOut)
{
    ProgramResult help = run("razeva3ru.exe", {"/?"});
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(block_count(), 0);
}

TEST_F(CompanionAndMouseTest, MouseDriverProvidesTheMouseServiceUntilReleased)
{
    ASSERT_EQ(run("MOUSE.COM").status, 0);
    std::vector<ResidentBlock> blocks = list_resident_blocks(registry);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].services.find("int33h"), std::string::npos);
    pid_t pid = blocks[0].process_id;
    EXPECT_EQ(run("MOUSE.COM").status, 0);  // a second install adds nothing
    EXPECT_EQ(block_count(), 1);
    EXPECT_EQ(run("MOUSE.COM", {"/r"}).status, 0);
    EXPECT_EQ(block_count(), 0);
    EXPECT_FALSE(process_alive(pid));
    EXPECT_NE(run("MOUSE.COM", {"/r"}).status, 0);  // nothing left to release
}

}  // namespace
