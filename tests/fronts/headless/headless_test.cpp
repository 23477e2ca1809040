// The headless front end to end: a scenario drives the probe program; snapshots, event log, exits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fronts/headless/probe_run.h"
#include "tests/support/built_paths.h"
#include "tests/support/snapshot_reader.h"
#include "tests/support/text_helpers.h"
#include "tests/support/waiting.h"

namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pc98-headless-XXXXXX";
        directory = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string write_scenario(const std::string& text)
    {
        std::string path = directory + "/scenario.txt";
        std::ofstream(path) << text;
        return path;
    }
    std::vector<std::string> environment(const std::string& scenario)
    {
        return {"PC98_SCENARIO=" + scenario, "PC98_EVENT_LOG=" + directory + "/events.log",
                "PC98_SNAPSHOT_DIR=" + directory};
    }
    std::vector<std::string> log_lines()
    {
        std::istringstream text(read_text_file(directory + "/events.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::string directory;
};

TEST_F(Headless, ScenarioDrivesTheProgramAndRecordsTheRun)
{
    std::string scenario = write_scenario("# keys for the probe\n"
                                          "start 2026-12-20 10:00:00\n"
                                          "at 2 key a\n"
                                          "at 0:03.5 keys \"b c\"   # three keys\n"
                                          "at 4 snapshot panel\n"
                                          "at 5 key q\n");
    ProgramResult result = run_probe({"panel"}, environment(scenario));
    EXPECT_EQ(result.status, 3) << result.standard_error;
    EXPECT_EQ(result.standard_output, "probe: started\nprobe: done\n");

    auto snapshot = read_snapshot_file(directory + "/panel.txt");
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->rows[0], "READY");
    EXPECT_EQ(snapshot->rows[1], "ab c");
    EXPECT_EQ(snapshot->rows[2], "");
    EXPECT_EQ(snapshot->attributes[0][0], 0x41);
    EXPECT_EQ(snapshot->attributes[0][5], 0xE1);

    // clang-format off
    const std::vector<std::string> expected = {
        "0.000000\tconsole\t\\e[>5h\\e[>1h",
        "0.000000\tfull-screen\ton",
        "0.000000\tdisplay\toff",
        "0.000000\tcrt\tfill E120",
        "0.000000\tcrt\torigin 0C80",
        "0.000000\tdisplay\ton",
        "2.000000\tinput\tkey a",
        "3.500000\tinput\tkey b",
        "3.500000\tinput\tkey  ",
        "3.500000\tinput\tkey c",
        "4.000000\tsnapshot\tpanel.txt",
        "5.000000\tinput\tkey q",
        "5.000000\tcrt\torigin 0000",
        "5.000000\tconsole\t\\e[>1l",
        "5.000000\tfull-screen\toff",
        "5.000000\tconsole\t\\e[>5l",
        "5.000000\tend\t3",
    };
    // clang-format on
    EXPECT_EQ(log_lines(), expected) << read_text_file(directory + "/events.log");
}

TEST_F(Headless, RunEndsWhenTheScenarioCanGiveNoMoreInput)
{
    std::string scenario = write_scenario("at 1 key x\n");
    ProgramResult result = run_probe({"poll"}, environment(scenario));
    EXPECT_EQ(result.status, 124);
    EXPECT_NE(result.standard_error.find("no more input"), std::string::npos) << result.standard_error;
    std::vector<std::string> lines = log_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "1.000000\tend\t124");
}

TEST_F(Headless, VirtualTimeLimitEndsAClockLoop)
{
    std::string scenario = write_scenario("start 2026-12-20 23:59:00\n");
    std::vector<std::string> settings = environment(scenario);
    settings.push_back("PC98_TIME_LIMIT=90");
    ProgramResult result = run_probe({"clock"}, settings);
    EXPECT_EQ(result.status, 124);
    EXPECT_NE(result.standard_error.find("time limit"), std::string::npos) << result.standard_error;
    EXPECT_EQ(log_lines().back(), "90.000000\tend\t124");
}

TEST_F(Headless, TenSecondsOfRetraceEdgesOnTheVirtualClock)
{
    std::string scenario = write_scenario("# no input\n");
    ProgramResult result = run_probe({"edges", "1140"}, environment(scenario));
    EXPECT_EQ(result.status, 0) << result.standard_error;
    // 1140 edges are 570 frames of 1/56.42 s; the last edge is the start of frame 570.
    EXPECT_EQ(log_lines().back(), "10.102801\tend\t0");
}

// Processes whose environment holds `marker`, zombies left out.
std::vector<int> processes_marked(const std::string& marker)
{
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        int pid = std::atoi(entry.path().filename().c_str());
        std::string environment = read_text_file(entry.path().string() + "/environ");
        std::string stat = read_text_file(entry.path().string() + "/stat");
        std::size_t close = stat.rfind(')');
        bool zombie = close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
        if (pid > 0 && pid != getpid() && !zombie && environment.find(marker + '\0') != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

TEST_F(Headless, AMachineFaultEndsWhatTheMachineLeftResident)
{
    std::string mouse = directory + "/MOUSE.COM";
    std::filesystem::create_symlink(built::mouse_double, mouse);
    std::string runtime = directory + "/runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::string marker = "DOUBLE_LOG=" + directory + "/calls.log";
    ProgramResult result = run_probe({"fault", mouse}, {"XDG_RUNTIME_DIR=" + runtime, marker, "DOUBLE_TIMEOUT=60"});
    EXPECT_EQ(result.status, 70) << result.standard_error;
    EXPECT_NE(read_text_file(directory + "/calls.log").find("MOUSE.COM"), std::string::npos) << "the mouse driver ran";
    // Power-off: the mouse driver the probe left resident is gone, and so is the probe's registry.
    EXPECT_TRUE(wait_until([&] { return processes_marked(marker).empty() && std::filesystem::is_empty(runtime); }));
}

TEST_F(Headless, UnimplementedInterruptIsReportedAndEndsWithSeventy)
{
    ProgramResult result = run_probe({"fault"}, {});
    EXPECT_EQ(result.status, 70);
    EXPECT_NE(result.standard_error.find("int 10h"), std::string::npos) << result.standard_error;
}

TEST_F(Headless, ReadKeyTakesStandardInputWithoutAFront)
{
    struct Case {
        const char* input;
        const char* output;
    };
    // clang-format off
    const Case cases[] = {
        {"y\n", "y\r\nkeys 79 0D 1B\n"},  // ESC is not echoed
        {"", "\nkeys 1B 1B 1B\n"},
        {"\x1b"
         "ab",
         "ab\nkeys 1B 61 62\n"},
        {"abc", "abc\nkeys 61 62 63\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramResult result = run_probe({"keys"}, {}, c.input);
        EXPECT_EQ(result.status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_output, c.output) << "input " << c.input;
    }
}

TEST_F(Headless, BadScenarioLinesAreNamed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"at 1 key a\nat x key b\n", "line 2"}, {"at 1 jump\n", "unknown event"}, {"at 1 click 700 10\n", "x 0..639"},
        {"at 1 key Home\n", "line 1"},          {"start tomorrow\n", "start"},    {"at 1 snapshot ../up\n", "snapshot"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ProgramResult result = run_probe({"panel"}, environment(write_scenario(c.text)));
        EXPECT_EQ(result.status, 64) << c.text;
        EXPECT_NE(result.standard_error.find(c.message), std::string::npos)
            << c.text << " -> " << result.standard_error;
    }
}

}
