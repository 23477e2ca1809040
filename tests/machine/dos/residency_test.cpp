// The residency registry and the memory model: register, live check, stale entries, 48h's largest block.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine/dos/memory.h"
#include "machine/process/machine_identity.h"
#include "machine/process/residency.h"
#include "machine/system/setting_names.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

constexpr std::uint8_t allocate_memory = 0x48;
constexpr std::uint16_t more_than_memory = 0x9FFF;

// A child process that lives until it is killed.
pid_t start_sleeper()
{
    pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

void end_process(pid_t child)
{
    ::kill(child, SIGKILL);
    int status;
    ::waitpid(child, &status, 0);
}

std::uint16_t largest_block_from_dos()
{
    DosRegs out = call_dos(allocate_memory, 0, 0, more_than_memory);
    EXPECT_EQ(out.x.cflag, 1);
    EXPECT_EQ(out.x.ax, 8);
    return out.x.bx;
}

class ResidencyTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        start("", tree.root);
    }
};

TEST_F(ResidencyTest, RegisteredBlocksAreFoundUntilTheirProcessEnds)
{
    pid_t driver = start_sleeper();
    pid_t mouse = start_sleeper();
    ASSERT_TRUE(register_resident_block(residency(), driver, 0x0400, "A:\\DRV\\KIVRA.COM", ""));
    ASSERT_TRUE(register_resident_block(residency(), mouse, 0x0100, "MOUSE.COM", "int33h,other"));
    EXPECT_FALSE(register_resident_block(residency(), 0, 0x10, "NOBODY.COM", ""));

    std::vector<ResidentBlock> blocks = list_resident_blocks(residency());
    ASSERT_EQ(blocks.size(), 2u);
    std::optional<ResidentBlock> found = find_resident_block(residency(), "kivra.com");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->process_id, driver);
    EXPECT_EQ(found->paragraphs, 0x0400);
    EXPECT_TRUE(find_resident_block(residency(), "C:\\OTHER\\KIVRA.COM"));
    EXPECT_FALSE(find_resident_block(residency(), "KIVRA"));
    EXPECT_TRUE(residency_provides_service(the_machine(), "int33h"));
    EXPECT_FALSE(residency_provides_service(the_machine(), "int33"));

    // A process that has ended leaves a stale entry: ignored and removed.
    end_process(mouse);
    EXPECT_FALSE(residency_provides_service(the_machine(), "int33h"));
    EXPECT_EQ(list_resident_blocks(residency()).size(), 1u);

    EXPECT_TRUE(release_resident_block(residency(), driver));
    EXPECT_FALSE(release_resident_block(residency(), driver));
    EXPECT_TRUE(list_resident_blocks(residency()).empty());
    end_process(driver);
}

TEST_F(ResidencyTest, AnEntryOfAReusedProcessIdIsStale)
{
    pid_t sleeper = start_sleeper();
    ASSERT_TRUE(register_resident_block(residency(), sleeper, 0x200, "TOLMA.COM", ""));
    std::string entry = list_resident_blocks(residency()).at(0).entry_name;
    // The same pid with another start time is another process.
    std::string forged = std::to_string(sleeper) + "-1.block";
    tree.write_file("residency/" + forged,
                    "pid=" + std::to_string(sleeper) + "\nstart=1\nparagraphs=512\nprogram=OLD.COM\nservices=\n");
    std::vector<ResidentBlock> blocks = list_resident_blocks(residency());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].entry_name, entry);
    EXPECT_FALSE(tree.exists("residency/" + forged));
    end_process(sleeper);
}

TEST_F(ResidencyTest, LargestFreeBlockShrinksAndGrowsBack)
{
    std::uint16_t empty = largest_block_from_dos();
    EXPECT_EQ(empty, conventional_memory_paragraphs - dos_system_paragraphs - program_block_paragraphs);

    pid_t driver = start_sleeper();
    ASSERT_TRUE(register_resident_block(residency(), driver, 0x0800, "PERDIX.COM", ""));
    EXPECT_EQ(largest_block_from_dos(), empty - 0x0800);

    // A grant that fits comes back as a segment and is gone from the free memory.
    DosRegs granted = call_dos(allocate_memory, 0, 0, 0x0100);
    EXPECT_EQ(granted.x.cflag, 0);
    EXPECT_GE(granted.x.ax, dos_system_paragraphs + program_block_paragraphs);
    EXPECT_EQ(largest_block_from_dos(), empty - 0x0900);

    end_process(driver);
    EXPECT_EQ(largest_block_from_dos(), empty - 0x0100);

    // Everything that is left can be had, one paragraph more cannot.
    std::uint16_t rest = largest_block_from_dos();
    EXPECT_EQ(call_dos(allocate_memory, 0, 0, static_cast<std::uint16_t>(rest + 1)).x.cflag, 1);
    EXPECT_EQ(call_dos(allocate_memory, 0, 0, rest).x.cflag, 0);
    EXPECT_EQ(largest_block_from_dos(), 0);
}

TEST(StayResident, LeavesARegisteredChildBehindOrNoChildAtAll)
{
    TemporaryTree tree;
    tree.write_file("not-a-directory", "");
    struct Case {
        std::string registry;
        bool stays;
    } cases[] = {
        {tree.path("registry"), true},
        {tree.path("not-a-directory/registry"), false},  // the block cannot be registered
    };
    for (const Case& c : cases) {
        ::setenv(setting_name::residency, c.registry.c_str(), 1);
        pid_t resident = stay_resident(0x0300, "RESIDENT.COM", "");
        if (resident == 0) {
            ::pause();
            ::_exit(0);
        }
        if (c.stays) {
            ASSERT_GT(resident, 0);
            std::optional<ResidentBlock> block = find_resident_block(c.registry, "resident.com");
            end_process(resident);
            ASSERT_TRUE(block);
            EXPECT_EQ(block->process_id, resident);
        } else {
            EXPECT_EQ(resident, -1);
        }
        // Nothing is left to reap: a child that could not stay is not left as a zombie.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << c.registry;
        EXPECT_EQ(errno, ECHILD) << c.registry;
    }
    ::unsetenv(setting_name::residency);
}

TEST(ResidencyDirectory, ComesFromTheEnvironmentAndIsCreated)
{
    TemporaryTree tree;
    std::string wanted = tree.path("deep/registry");
    ::setenv(setting_name::residency, wanted.c_str(), 1);
    EXPECT_EQ(residency_directory(), wanted);
    EXPECT_TRUE(tree.exists("deep/registry"));
    ::unsetenv(setting_name::residency);
    std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(residency_directory(), "/tmp/pc98-residency-" + std::to_string(::getuid()));
    if (!runtime.empty())
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// The environment variables a test changes, given back as they were.
struct SavedEnvironment {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
};

TEST(ResidencyDirectory, AFolderOthersCanWriteIsNeverTrusted)
{
    TemporaryTree tree;
    SavedEnvironment environment{setting_name::residency, "XDG_RUNTIME_DIR", setting_name::machine};
    ::unsetenv(setting_name::residency);
    ::unsetenv(setting_name::machine);
    ::setenv("XDG_RUNTIME_DIR", tree.path("").c_str(), 1);
    std::string registry = tree.path("pc98-residency");
    // Made private when missing.
    EXPECT_EQ(residency_directory(), registry);
    struct stat status;
    ASSERT_EQ(::stat(registry.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Opened to others, it is left as it is and not used: an entry planted there is not believed.
    pid_t sleeper = start_sleeper();
    ASSERT_TRUE(register_resident_block(registry, sleeper, 0x400, "KIVRA.COM", ""));
    ASSERT_EQ(::chmod(registry.c_str(), 0777), 0);
    EXPECT_EQ(residency_directory(), "");
    ASSERT_EQ(::stat(registry.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0777u);
    EXPECT_FALSE(register_this_process(0x100, "MOUSE.COM", "int33h"));
    end_process(sleeper);

    // A link planted in its place is not followed, and a folder named by the setting is no
    // better when others can write it.
    std::filesystem::remove_all(registry);
    ASSERT_EQ(::mkdir(tree.path("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(tree.path("elsewhere").c_str(), registry.c_str()), 0);
    EXPECT_EQ(residency_directory(), "");
    ASSERT_EQ(::mkdir(tree.path("shared").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(tree.path("shared").c_str(), 0770), 0);
    ::setenv(setting_name::residency, tree.path("shared").c_str(), 1);
    EXPECT_EQ(residency_directory(), "");
    // And no private folder of its own is left instead: with XDG_RUNTIME_DIR set it would lie
    // beside the refused one (/tmp is not looked at: tests running meanwhile make and remove theirs).
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("")))
        EXPECT_NE(entry.path().filename().string().rfind("pc98-residency-", 0), 0u) << entry.path();
}

TEST_F(ResidencyTest, EntriesThatAreNoRegularFilesAreIgnoredWithoutBeingOpened)
{
    pid_t sleeper = start_sleeper();
    ASSERT_TRUE(register_resident_block(residency(), sleeper, 0x200, "TOLMA.COM", ""));
    std::string entry = list_resident_blocks(residency()).at(0).entry_name;
    std::string text = tree.read_file("residency/" + entry);
    // A FIFO would hold whoever opened it; a link and a folder are no entries either.
    ASSERT_EQ(::mkfifo(tree.path("residency/1-1.block").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(tree.path("residency/" + entry).c_str(), tree.path("residency/2-2.block").c_str()), 0);
    tree.make_directory("residency/3-3.block");
    std::string registry = residency();
    EXPECT_EXIT(
        {
            ::alarm(5);
            std::_Exit(list_resident_blocks(registry).size() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(list_resident_blocks(residency()).size(), 1u);
    end_process(sleeper);
}

// A program as a machine starts it: exec'd with the environment of the moment, which names the
// machine when PC98_MACHINE is set. Returns once the exec has happened.
pid_t start_program_sleeper()
{
    int exec_done[2];
    if (::pipe2(exec_done, O_CLOEXEC) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(exec_done[1]);
    char ignored;
    while (::read(exec_done[0], &ignored, 1) > 0) {
    }
    ::close(exec_done[0]);
    return child;
}

// An entry written as a program of `machine` would write it, whatever the process really is.
std::string write_entry(const TemporaryTree& tree, pid_t process, const std::string& machine)
{
    std::string start = std::to_string(process_start_time(process).value_or(0));
    std::string name = std::to_string(process) + "-" + start + ".block";
    tree.write_file("residency/" + name,
                    "pid=" + std::to_string(process) + "\nstart=" + start +
                        "\nparagraphs=1024\nprogram=KIVRA.COM\nservices=int33h\nmachine=" + machine + "\n");
    return tree.path("residency/" + name);
}

// On a registry several machines share, a machine's programs are the ones it started: an entry of
// another machine, or one that names this machine for a process it never started, another user's
// process, or a file that is not this user's own, is never its driver, its memory or its mouse.
TEST_F(ResidencyTest, OnlyTheMachinesOwnProgramsAreItsBlocks)
{
    SavedEnvironment environment{setting_name::machine};
    std::string machine = identity_of_this_process();  // the test process is the machine here
    ::setenv(setting_name::machine, machine.c_str(), 1);
    const std::uint16_t empty = largest_block_from_dos();
    bool as_root = ::getuid() == 0;

    struct Case {
        const char* what;
        bool needs_root;
        pid_t (*start)();
        std::string (*entry)(const TemporaryTree& tree, pid_t process, const std::string& machine);
    };
    // clang-format off
    const Case cases[] = {
        {"another machine's program", false, start_program_sleeper,
         [](const TemporaryTree& t, pid_t process, const std::string&) { return write_entry(t, process, "1-1"); }},
        {"a process this machine never started", false, start_sleeper, write_entry},
        {"another user's process", true,
         [] {
             pid_t child = ::fork();
             if (child == 0) {
                 if (::setuid(65534) != 0)
                     ::_exit(1);
                 ::pause();
                 ::_exit(0);
             }
             return child;
         },
         write_entry},
        {"an entry of another user", true, start_program_sleeper,
         [](const TemporaryTree& t, pid_t process, const std::string& m) {
             std::string entry = write_entry(t, process, m);
             EXPECT_EQ(::chown(entry.c_str(), 65534, 65534), 0);
             return entry;
         }},
        {"an entry with a second name", false, start_program_sleeper,
         [](const TemporaryTree& t, pid_t process, const std::string& m) {
             std::string entry = write_entry(t, process, m);
             EXPECT_EQ(::link(entry.c_str(), t.path("elsewhere").c_str()), 0);
             return entry;
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        if (c.needs_root && !as_root)
            continue;  // only root can make another user's process or file
        SCOPED_TRACE(c.what);
        pid_t process = c.start();
        ASSERT_GT(process, 0);
        std::string entry = c.entry(tree, process, machine);
        EXPECT_FALSE(find_resident_block(residency(), "KIVRA.COM"));
        EXPECT_EQ(largest_block_from_dos(), empty);
        EXPECT_FALSE(residency_provides_service(the_machine(), "int33h"));
        end_process(process);
        std::filesystem::remove(entry);
        std::filesystem::remove(tree.path("elsewhere"));
    }

    // What the machine started is its own.
    pid_t own = start_program_sleeper();
    ASSERT_TRUE(register_resident_block(residency(), own, 0x400, "KIVRA.COM", "int33h"));
    std::optional<ResidentBlock> found = find_resident_block(residency(), "KIVRA.COM");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->process_id, own);
    EXPECT_EQ(largest_block_from_dos(), empty - 0x400);
    EXPECT_TRUE(residency_provides_service(the_machine(), "int33h"));
    end_process(own);
}

TEST_F(ResidencyTest, NothingRegistersOnceTheMachineThatStartedTheProgramHasEnded)
{
    SavedEnvironment environment{setting_name::machine, setting_name::residency};
    pid_t sleeper = start_sleeper();
    pid_t machine = start_sleeper();
    std::string identity = std::to_string(machine) + "-" + std::to_string(process_start_time(machine).value_or(0));
    ::setenv(setting_name::machine, identity.c_str(), 1);
    ASSERT_TRUE(register_resident_block(residency(), sleeper, 0x200, "TOLMA.COM", ""));
    EXPECT_EQ(list_resident_blocks(residency()).at(0).machine, identity);
    ASSERT_TRUE(release_resident_block(residency(), sleeper));

    end_process(machine);
    EXPECT_FALSE(register_resident_block(residency(), sleeper, 0x200, "TOLMA.COM", ""));
    EXPECT_TRUE(list_resident_blocks(residency()).empty());
    // Its registry, once gone, is not made again.
    std::string gone = tree.path("gone-registry");
    ::setenv(setting_name::residency, gone.c_str(), 1);
    residency_directory();
    EXPECT_FALSE(tree.exists("gone-registry"));
    end_process(sleeper);
}

}
