// The doubles run as programs: residency per row, release rules, the call log, chosen results, clean-up.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "tests/support/built_paths.h"
#include "tests/support/program_run.h"
#include "tests/support/waiting.h"

namespace {

class DoubleProcess : public testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path registry;
    std::string rules;
    std::string timeout = "30";

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-doubles-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        registry = root / "registry";
        std::filesystem::create_directories(registry);
        std::filesystem::permissions(registry, std::filesystem::perms::owner_all);
    }

    void TearDown() override
    {
        for (const ResidentBlock& block : list_resident_blocks(registry.string()))
            ::kill(block.process_id, SIGKILL);
        std::filesystem::remove_all(root);
    }

    // Installs `binary` under `name` in the test's directory.
    std::string install(const char* binary, const std::string& name)
    {
        std::filesystem::path where = root / name;
        std::filesystem::create_symlink(binary, where);
        return where.string();
    }

    ProgramResult run(const std::string& program, std::vector<std::string> arguments = {})
    {
        std::vector<std::string> settings{"PC98_RESIDENCY=" + registry.string(), "DOUBLE_LOG=" + log_path(),
                                          "DOUBLE_RULES_TEXT=" + rules, "DOUBLE_TIMEOUT=" + timeout};
        ProgramCall call;
        call.program = program;
        call.arguments = arguments;
        call.environment = environment_without_run_settings(settings);
        call.inherit_environment = false;
        call.working_directory = root.string();
        call.timeout_seconds = 20;
        return run_built_program(call);
    }

    std::vector<std::string> resident_programs() const
    {
        std::vector<std::string> names;
        for (const ResidentBlock& block : list_resident_blocks(registry.string()))
            names.push_back(block.program);
        return names;
    }

    std::string log_path() const { return (root / "calls.log").string(); }

    std::string log_text() const
    {
        std::ifstream input(log_path());
        std::ostringstream content;
        content << input.rdbuf();
        return content.str();
    }
};

using Names = std::vector<std::string>;

struct RowCase {
    const char* name;
    bool bare_run_releases;
};

void PrintTo(const RowCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class DriverRow : public DoubleProcess, public testing::WithParamInterface<RowCase> { };

TEST_P(DriverRow, StaysResidentUntilReleasedItsWay)
{
    std::string driver = install(built::driver_double, GetParam().name);
    ProgramResult installed = run(driver, {"/M"});
    // The resident part holds none of the starter's pipes, so the run ends with its output closed.
    ASSERT_TRUE(installed.finished);
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(resident_programs(), Names{GetParam().name});

    EXPECT_EQ(run(driver, {"SONG1.M"}).status, 0);
    EXPECT_EQ(run(driver).status, 0);
    EXPECT_EQ(resident_programs().empty(), GetParam().bare_run_releases);
    EXPECT_EQ(run(driver, {"/r"}).status, 0);
    EXPECT_TRUE(resident_programs().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DriverRow,
                         testing::Values(RowCase{"SOLANV3.EXE", false}, RowCase{"KIVRA.COM", true},
                                         RowCase{"TOLMA.COM", false}, RowCase{"PERDIX.COM", true},
                                         RowCase{"VANTO.COM", false}, RowCase{"QUILLO.COM", false}),
                         [](const testing::TestParamInfo<RowCase>& test_info) {
                             std::string name = test_info.param.name;
                             return name.substr(0, name.find('.'));
                         });
// clang-format on

TEST_F(DoubleProcess, RecordsEveryRunWithItsDirectoryAndArguments)
{
    std::string driver = install(built::driver_double, "KIVRA.COM");
    run(driver, {"/M", "/L"});
    run(driver, {"SONG1.M", "12"});
    run(driver, {"/f"});
    run(driver);
    std::string here = root.string();
    EXPECT_EQ(log_text(), "KIVRA.COM\t" + here + "\t/M\t/L\n" + "KIVRA.COM\t" + here + "\tSONG1.M\t12\n" +
                              "KIVRA.COM\t" + here + "\t/f\n" + "KIVRA.COM\t" + here + "\n");
}

struct ResultCase {
    const char* what;
    const char* rules;
    std::vector<std::string> arguments;
    int exit_status;
    int signal;
    bool resident_after;
};

void PrintTo(const ResultCase& result, std::ostream* stream)
{
    *stream << result.what;
}

class ChosenResult : public DoubleProcess, public testing::WithParamInterface<ResultCase> { };

TEST_P(ChosenResult, EndsAsTheRulesSay)
{
    const ResultCase& result = GetParam();
    std::string driver = install(built::driver_double, "SOLANV3.EXE");
    rules = result.rules;
    ProgramResult ran = run(driver, result.arguments);
    EXPECT_EQ(ran.status, result.exit_status);
    EXPECT_EQ(ran.signal, result.signal);
    EXPECT_EQ(!resident_programs().empty(), result.resident_after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, ChosenResult,
    testing::Values(ResultCase{"PlayFailureCode", "* play exit 6", {"SONG1.M"}, 6, 0, false},
                    ResultCase{"PlayCrash", "SOLANV3.EXE play crash", {"SONG1.M"}, -1, SIGSEGV, false},
                    ResultCase{"InstallBreak", "* install crash INT", {}, -1, SIGINT, false},
                    ResultCase{"InstallNotResident", "SOLANV3.EXE install not-resident", {"/M"}, 0, 0, false},
                    ResultCase{"InstallResidentWithCode", "* install exit 4", {}, 4, 0, true},
                    ResultCase{"RuleForOtherProgram", "KIVRA.COM install not-resident", {}, 0, 0, true},
                    ResultCase{"StopCode", "* /s exit 9", {"/S"}, 9, 0, false}),
    [](const testing::TestParamInfo<ResultCase>& test_info) { return std::string(test_info.param.what); });
// clang-format on

TEST_F(DoubleProcess, CompanionRefusalsNeverStayAndASecondRunReleases)
{
    std::string companion = install(built::companion_double, "razeva3ru.exe");
    for (int code = 1; code <= 3; ++code) {
        rules = "razeva3ru.exe install exit " + std::to_string(code);
        EXPECT_EQ(run(companion).status, code);
        EXPECT_TRUE(resident_programs().empty()) << "code " << code;
    }
    rules.clear();
    EXPECT_EQ(run(companion).status, 0);
    EXPECT_EQ(resident_programs(), Names{"razeva3ru.exe"});
    EXPECT_EQ(run(companion).status, 0);
    EXPECT_TRUE(resident_programs().empty());
}

TEST_F(DoubleProcess, MouseDriverProvidesItsServiceWhileResident)
{
    std::string mouse = install(built::mouse_double, "MOUSE.COM");
    ASSERT_EQ(run(mouse).status, 0);
    std::vector<ResidentBlock> blocks = list_resident_blocks(registry.string());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].services, "int33h");
    // A second install leaves the first copy alone.
    run(mouse);
    EXPECT_EQ(list_resident_blocks(registry.string()).size(), 1u);
    run(mouse, {"/r"});
    EXPECT_TRUE(resident_programs().empty());
}

TEST_F(DoubleProcess, SlowCallIsBoundedByTheSafetyTimeout)
{
    timeout = "1";
    rules = "* play sleep 1000";
    std::string driver = install(built::driver_double, "KIVRA.COM");
    ProgramResult ran = run(driver, {"SONG1.M"});
    EXPECT_TRUE(ran.finished) << "the slow call outlived the safety timeout";
    EXPECT_EQ(ran.status, 0);
}

TEST_F(DoubleProcess, ResidentPartEndsItselfAfterTheSafetyTimeout)
{
    timeout = "1";
    std::string driver = install(built::driver_double, "VANTO.COM");
    ASSERT_EQ(run(driver).status, 0);
    std::vector<ResidentBlock> blocks = list_resident_blocks(registry.string());
    ASSERT_EQ(blocks.size(), 1u);
    int resident = blocks[0].process_id;
    // Waits for the timeout to pass (bounded, so a fault fails instead of hanging).
    EXPECT_TRUE(wait_until([&] { return !process_start_time(resident); }))
        << "the resident part outlived its safety timeout";
    EXPECT_TRUE(resident_programs().empty());
}

}
