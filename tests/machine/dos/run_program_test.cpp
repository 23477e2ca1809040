// run_program: PATH search, .com/.exe, command tails, termination words, residency, output routing and the event log.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "machine/process/residency.h"
#include "machine/system/runtime.h"
#include "tests/machine/dos/dos_fixture.h"
#include "tests/support/built_paths.h"

namespace {

class RunProgramTest : public DosMachineTest {
protected:
    std::string saved_path;

    void SetUp() override
    {
        DosMachineTest::SetUp();
        const char* path = std::getenv("PATH");
        saved_path = path ? path : "";
        tree.make_directory("bin");
        tree.make_directory("work");
        tree.make_directory("work/Sub Dir");
        MachineConfig config;
        config.clock_kind = ClockKind::virtual_time;
        config.residency_dir = residency();
        config.event_log_path = tree.path("events.log");
        ASSERT_EQ(::chdir(tree.path("work").c_str()), 0);
        start_machine(config, &front);
    }
    void TearDown() override
    {
        // Whatever stayed resident goes now.
        for (const ResidentBlock& block : list_resident_blocks(residency()))
            ::kill(block.process_id, SIGKILL);
        ::setenv("PATH", saved_path.c_str(), 1);
        DosMachineTest::TearDown();
    }
    void install(const std::string& relative) const
    {
        std::filesystem::copy_file(built::dos_test_program, tree.path(relative),
                                   std::filesystem::copy_options::overwrite_existing);
        ::chmod(tree.path(relative).c_str(), 0755);
    }
    int run(const std::string& path, std::vector<std::string> arguments)
    {
        std::vector<const char*> vector{path.c_str()};
        for (const std::string& argument : arguments)
            vector.push_back(argument.c_str());
        vector.push_back(nullptr);
        return run_program(path.c_str(), vector.data());
    }
};

TEST_F(RunProgramTest, TerminationWordCarriesExitCodeAndType)
{
    install("bin/PROGRAM.EXE");
    std::string program = tree.path("bin/PROGRAM.EXE");
    struct Case {
        std::vector<std::string> arguments;
        int word;
    } cases[] = {
        {{"exit", "0"}, 0x0000},
        {{"exit", "3"}, 0x0003},
        {{"exit", "255"}, 0x00FF},
        {{"signal", std::to_string(SIGINT)}, 0x0100},
        {{"signal", std::to_string(SIGKILL)}, 0x0200},
        {{"signal", std::to_string(SIGTERM)}, 0x0200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(program, c.arguments), c.word) << c.arguments[0] << " " << c.arguments[1];
}

TEST_F(RunProgramTest, ProgramsThatCannotBeStartedGiveMinusOne)
{
    tree.write_file("bin/PLAIN.COM", "not a program");
    ::chmod(tree.path("bin/PLAIN.COM").c_str(), 0644);
    tree.write_file("bin/NOEXEC.COM", "no interpreter line");
    ::chmod(tree.path("bin/NOEXEC.COM").c_str(), 0755);
    tree.make_directory("bin/FOLDER.COM");
    ::setenv("PATH", tree.path("bin").c_str(), 1);
    for (const char* name : {"MISSING.COM", "missing", "PLAIN.COM", "NOEXEC.COM", "FOLDER.COM", "\\FOLDER.COM", ""})
        EXPECT_EQ(run(name, {}), -1) << name;
}

TEST_F(RunProgramTest, OnlyComAndExeFilesAreDosPrograms)
{
    install("bin/SCRIPT.BAT");
    install("bin/tool");
    install("bin/DRIVER.COM");
    // The host's own programs are no DOS programs, however they are named: "sh" is not run.
    ::setenv("PATH", (tree.path("bin") + ":/bin:/usr/bin").c_str(), 1);
    struct Case {
        const char* name;
        int word;
    } cases[] = {
        {"SCRIPT.BAT", -1}, {"script", -1}, {"tool", -1}, {"sh", -1}, {"/bin/sh", -1}, {"driver", 5}, {"DRIVER.com", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.name, {"exit", "5"}), c.word) << c.name;
}

TEST_F(RunProgramTest, NamesAreSearchedWithExtensionsInTheCurrentDirectoryThenAlongPath)
{
    install("bin/KIVRA.COM");
    install("bin/tool.exe");
    install("bin/BOTH.EXE");
    install("bin/both.com");
    tree.make_directory("other");
    install("other/SHADOW.COM");
    install("work/shadow.exe");
    install("bin/plain");
    tree.write_file("bin/plain.com", "not runnable");  // and the bare "plain" is never tried
    ::chmod(tree.path("bin/plain.com").c_str(), 0644);
    // A DOS-style entry, a missing one and a host one; ";" and ":" both separate.
    ::setenv("PATH", ("C:\\no\\such;/nowhere:" + tree.path("other") + ";" + tree.path("bin")).c_str(), 1);
    struct Case {
        const char* name;
        int word;
    } cases[] = {
        {"kivra", 5},                    // ".com" added, letter case ignored
        {"KIVRA.COM", 5},  {"Tool", 5},  // ".exe" when there is no ".com"
        {"both", 5},                     // ".com" before ".exe"
        {"shadow", 5},                   // the current directory before PATH
        {"\\kivra", -1},                 // a rooted name is not searched for
        {"kivra.exe", -1},               // an extension given is kept
        {"plain", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.name, {"exit", "5"}), c.word) << c.name;
}

TEST_F(RunProgramTest, TheProgramGetsTheWordsOfItsCommandTailInTheCurrentDirectory)
{
    install("bin/REPORT.COM");
    ASSERT_EQ(dos_change_directory("SUBDIR~1"), 0);
    std::string report = tree.path("report.txt");
    std::vector<std::string> arguments{"report", report, "two words", "$(touch injected)", ";|&>", "", "SONG.MOD  "};
    std::vector<const char*> vector{"ELEMENT ZERO"};
    for (const std::string& argument : arguments)
        vector.push_back(argument.c_str());
    vector.push_back(nullptr);
    ASSERT_EQ(run_program(tree.path("bin/REPORT.COM").c_str(), vector.data()), 0);
    // Joined by blanks and split again at blanks: no shell, and trailing blanks are gone.
    EXPECT_EQ(tree.read_file("report.txt"),
              "arg=ELEMENT ZERO\narg=report\narg=" + report +
                  "\narg=two\narg=words\narg=$(touch\narg=injected)\narg=;|&>\narg=SONG.MOD\n" +
                  "cwd=" + tree.path("work/Sub Dir") + "\nregistry=" + residency() + "\n");
    EXPECT_FALSE(tree.exists("work/Sub Dir/injected"));
}

TEST_F(RunProgramTest, ACommandTailLongerThanDosAllowsIsNotStarted)
{
    install("bin/REPORT.COM");
    std::string report = tree.path("r.txt");
    // "report <path>" and blanks and x up to the tail's length.
    auto tail_of_length = [&](std::size_t length) {
        std::string head = "report " + report + " ";
        return std::vector<std::string>{"report", report, std::string(length - head.size(), 'x')};
    };
    EXPECT_EQ(run(tree.path("bin/REPORT.COM"), tail_of_length(127)), -1);
    EXPECT_FALSE(tree.exists("r.txt"));
    EXPECT_EQ(run(tree.path("bin/REPORT.COM"), tail_of_length(126)), 0);
    EXPECT_TRUE(tree.exists("r.txt"));
}

TEST_F(RunProgramTest, OutputOfBothStreamsReachesTheConsole)
{
    install("bin/TALK.COM");
    EXPECT_EQ(run(tree.path("bin/TALK.COM"), {"print", "to-standard-output", "to-standard-error"}), 0);
    EXPECT_EQ(front.streams[1], "to-standard-output");
    EXPECT_EQ(front.streams[2], "to-standard-error");
}

TEST_F(RunProgramTest, AProgramThatLeavesARegisteredBlockStayedResident)
{
    install("bin/DRIVER.COM");
    std::string driver = tree.path("bin/DRIVER.COM");
    EXPECT_EQ(run(driver, {"resident", "DRIVER.COM", "1024"}), 0x0300);
    std::optional<ResidentBlock> block = find_resident_block(residency(), "driver.com");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->paragraphs, 1024);
    // A later run that adds no block is an ordinary end again.
    EXPECT_EQ(run(driver, {"exit", "0"}), 0);
}

TEST_F(RunProgramTest, ABackgroundProcessHoldingTheOutputPipeDoesNotHoldTheRun)
{
    install("bin/HOLDER.COM");
    std::string pid_file = tree.path("holder.pid");
    EXPECT_EQ(run(tree.path("bin/HOLDER.COM"), {"holder", pid_file}), 7);
    EXPECT_EQ(front.streams[1], "parent\n");
    pid_t holder = std::atoi(tree.read_file("holder.pid").c_str());
    ASSERT_GT(holder, 0);
    ::kill(holder, SIGKILL);
}

// A console slower than any writer, so what is left in a pipe never runs out by itself.
struct SlowFront : ScriptedFront {
    void write_host_stream(int fd, std::string_view text) override
    {
        ::usleep(1000);
        ScriptedFront::write_host_stream(fd, text);
    }
};

TEST_F(RunProgramTest, ABackgroundProcessThatNeverStopsWritingDoesNotHoldTheRun)
{
    install("bin/CHATTER.COM");
    SlowFront slow;
    the_machine().front = &slow;
    std::string pid_file = tree.path("chatter.pid");
    EXPECT_EQ(run(tree.path("bin/CHATTER.COM"), {"chatter", pid_file}), 0);
    the_machine().front = &front;
    EXPECT_FALSE(slow.streams[1].empty());
    pid_t chatter = std::atoi(tree.read_file("chatter.pid").c_str());
    ASSERT_GT(chatter, 0);
    ::kill(chatter, SIGKILL);
}

TEST_F(RunProgramTest, EveryRunIsLoggedWithItsResult)
{
    install("bin/LOGGED.COM");
    ::setenv("PATH", tree.path("bin").c_str(), 1);
    run("logged", {"exit", "4"});
    run("absent", {"x"});
    std::string log = tree.read_file("events.log");
    std::string directory;
    char buffer[128];
    ASSERT_NE(dos_get_current_directory(buffer, sizeof buffer), nullptr);
    directory = buffer;
    EXPECT_NE(log.find("\trun\t" + directory + "\tlogged\texit\t4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tresult\t4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\trun\t" + directory + "\tabsent\tx\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tresult\t-1\n"), std::string::npos) << log;
    EXPECT_LT(log.find("\tresult\t4\n"), log.find("\trun\t" + directory + "\tabsent"));
}

}
