// Files several runs share: the lock, replacement copies put in place whole, cut-off rewrites completed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "machine/dos/shared_files.h"
#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "tests/machine/dos/dos_fixture.h"
#include "tests/support/file_identity.h"

namespace {

constexpr uid_t nobody = 65534;

class SharedFileTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("music");
        tree.make_directory("lists");
        start("", tree.path("music"));
    }

    std::set<std::string> names_in(const std::string& relative) const
    {
        std::set<std::string> names;
        if (DIR* listing = ::opendir(tree.path(relative).c_str())) {
            while (dirent* entry = ::readdir(listing))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.insert(entry->d_name);
            ::closedir(listing);
        }
        return names;
    }

    struct stat status_of(const std::string& relative, bool follow = true) const
    {
        struct stat status { };
        if (follow)
            ::stat(tree.path(relative).c_str(), &status);
        else
            ::lstat(tree.path(relative).c_str(), &status);
        return status;
    }

    // Opens `name` for update, locks it and writes `content` through a replacement copy.
    int replace_content(const char* name, const std::string& content)
    {
        DosFile* file = dos_open(name, "r+b");
        if (file == nullptr || dos_lock_file(file, 0) != 0)
            return -100;
        DosFile* copy = dos_create_replacement(file);
        if (copy == nullptr) {
            dos_close(file);
            return -101;
        }
        dos_write(content.c_str(), copy);
        int result = dos_replace_file(file, copy);
        dos_close(file);
        return result;
    }
};

TEST_F(SharedFileTest, TheLockIsTheFilesWhateverNameLeadsToIt)
{
    tree.write_file("lists/real.mdf", "text");
    ASSERT_EQ(::symlink("../lists/real.mdf", tree.path("music/link.mdf").c_str()), 0);
    ASSERT_EQ(::link(tree.path("lists/real.mdf").c_str(), tree.path("music/hard.mdf").c_str()), 0);
    DosFile* holder = dos_open("link.mdf", "r+b");
    ASSERT_EQ(dos_lock_file(holder, 0), 0);
    EXPECT_EQ(dos_lock_file(holder, 0), 0);  // held already
    for (const char* name : {"link.mdf", "hard.mdf", "../lists/real.mdf"}) {
        DosFile* other = dos_open(name, "rb");
        EXPECT_EQ(dos_lock_file(other, 20), 1) << name;
        dos_close(other);
    }
    dos_close(holder);
    DosFile* other = dos_open("hard.mdf", "rb");
    EXPECT_EQ(dos_lock_file(other, 0), 0);
    dos_close(other);
    EXPECT_EQ(dos_lock_file(nullptr, 0), -1);
}

TEST_F(SharedFileTest, AWaitingRunWorksOnTheFileThatWasPutInPlace)
{
    tree.write_file("music/list.mdf", "first\r\n");
    DosFile* waiting = dos_open("list.mdf", "r+b");
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(replace_content("list.mdf", "second\r\n"), 0);
    ASSERT_EQ(dos_lock_file(waiting, 0), 0);
    char line[32];
    ASSERT_NE(dos_read_line(line, sizeof line, waiting), nullptr);
    EXPECT_STREQ(line, "second\r\n");
    // The lock is now on the file in place: a third run waits for it.
    DosFile* third = dos_open("list.mdf", "rb");
    EXPECT_EQ(dos_lock_file(third, 0), 1);
    dos_close(third);
    dos_close(waiting);
}

TEST_F(SharedFileTest, ACopyIsPrivateHiddenBesideTheFileAndGoneWhenClosed)
{
    tree.write_file("lists/real.mdf", "text");
    ASSERT_EQ(::symlink("../lists/real.mdf", tree.path("music/link.mdf").c_str()), 0);
    DosFile* file = dos_open("link.mdf", "r+b");
    ASSERT_EQ(dos_lock_file(file, 0), 0);
    DosFile* copy = dos_create_replacement(file);
    ASSERT_NE(copy, nullptr);
    std::set<std::string> names = names_in("lists");
    ASSERT_EQ(names.size(), 2u);
    names.erase("real.mdf");
    const std::string copy_name = *names.begin();
    EXPECT_EQ(copy_name.rfind(".real.mdf.", 0), 0u) << copy_name;
    EXPECT_EQ(status_of("lists/" + copy_name).st_mode & 0777, 0600u);
    EXPECT_EQ(names_in("music"), (std::set<std::string>{"link.mdf"}));
    // No search for ordinary files finds it.
    std::uint8_t area[43] = {};
    call_dos(0x1A, 0, 0, 0, area);
    char pattern[] = "..\\LISTS\\*.*";
    call_dos(0x4E, 0, 0, 0, pattern);
    EXPECT_STREQ(reinterpret_cast<char*>(area + 0x1E), "REAL.MDF");
    EXPECT_NE(call_dos(0x4F).x.cflag, 0);

    EXPECT_EQ(dos_close(copy), 0);
    EXPECT_EQ(names_in("lists"), (std::set<std::string>{"real.mdf"}));
    EXPECT_EQ(tree.read_file("lists/real.mdf"), "text");
    dos_close(file);
}

struct KeepCase {
    const char* what;
    std::function<void(const TemporaryTree&)> prepare;  // music/list.mdf reached however it is
    bool needs_root;
};

TEST_F(SharedFileTest, TheFileKeepsWhatTheHostKeepsForIt)
{
    // clang-format off
    const KeepCase cases[] = {
        {"a plain file", [](const TemporaryTree& t) { t.write_file("music/list.mdf", "old"); }, false},
        {"a symbolic link",
         [](const TemporaryTree& t) {
             t.write_file("lists/list.mdf", "old");
             ::symlink("../lists/list.mdf", t.path("music/list.mdf").c_str());
         },
         false},
        {"a hard link in another directory",
         [](const TemporaryTree& t) {
             t.write_file("music/list.mdf", "old");
             ::link(t.path("music/list.mdf").c_str(), t.path("lists/list.mdf").c_str());
         },
         false},
        {"mode 0640 and set-group-ID",
         [](const TemporaryTree& t) {
             t.write_file("music/list.mdf", "old");
             ::chmod(t.path("music/list.mdf").c_str(), 02640);
         },
         false},
        {"another owner and group",
         [](const TemporaryTree& t) {
             t.write_file("music/list.mdf", "old");
             ::chmod(t.path("music/list.mdf").c_str(), 0604);
             ::chown(t.path("music/list.mdf").c_str(), nobody, nobody);
         },
         true},
    };
    // clang-format on
    for (const KeepCase& c : cases) {
        if (c.needs_root && ::geteuid() != 0)
            continue;
        for (const char* relative : {"music/list.mdf", "lists/list.mdf"})
            ::unlink(tree.path(relative).c_str());
        c.prepare(tree);
        struct stat link_before = status_of("music/list.mdf", false);
        struct stat before = status_of("music/list.mdf");
        std::set<std::string> music = names_in("music");
        std::set<std::string> lists = names_in("lists");

        ASSERT_EQ(replace_content("LIST.MDF", "new content"), 0) << c.what;
        EXPECT_EQ(tree.read_file("music/list.mdf"), "new content") << c.what;
        struct stat link_after = status_of("music/list.mdf", false);
        struct stat after = status_of("music/list.mdf");
        expect_file_identity_kept(link_before, before, link_after, after, c.what);
        EXPECT_EQ(names_in("music"), music) << c.what;
        EXPECT_EQ(names_in("lists"), lists) << c.what;
    }
}

TEST_F(SharedFileTest, ACutOffWriteInPlaceIsCompletedFromItsCopy)
{
    tree.write_file("music/list.mdf", "new con");  // cut off after seven bytes
    const std::string pending = "music/.list.mdf." + std::to_string(status_of("music/list.mdf").st_ino) + ".pending";
    tree.write_file(pending, "new content");
    // Left by runs killed while they wrote their copies.
    for (const char* stale : {"music/.list.mdf.k3x9q0.new", "music/.list.mdf.000000.new"})
        tree.write_file(stale, "half");
    // Not copies of this file: another file's, another form, another inode's.
    const std::set<std::string> others{".other.mdf.k3x9q0.new", ".list.mdf.K3X9Q0.new", ".list.mdf.k3x9q.new",
                                       ".list.mdf.1.pending"};
    for (const std::string& name : others)
        tree.write_file("music/" + name, "kept");

    DosFile* file = dos_open("list.mdf", "r+b");
    EXPECT_EQ(dos_finish_replacement(file), -1);  // only with the lock held
    ASSERT_EQ(dos_lock_file(file, 0), 0);
    EXPECT_EQ(dos_finish_replacement(file), 1);
    EXPECT_EQ(dos_finish_replacement(file), 0);
    char line[32];
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "new content");
    dos_close(file);
    std::set<std::string> expected = others;
    expected.insert("list.mdf");
    EXPECT_EQ(names_in("music"), expected);
}

// Everything dos_open_text reads of `name`, or "<cannot open>".
std::string text_read(const char* name)
{
    DosFile* file = dos_open_text(name, nullptr);
    if (file == nullptr)
        return "<cannot open>";
    std::string text;
    char piece[256];
    while (dos_read_line(piece, sizeof piece, file) != nullptr)
        text += piece;
    dos_close(file);
    return text;
}

// Until a cut-off write in place is completed, a reader gets the whole new content from its copy,
// trusted as the completion trusts it; the copy is left for the completion.
TEST_F(SharedFileTest, AReaderOfACutOffWriteInPlaceReadsItsCompleteCopy)
{
    tree.write_file("music/list.mdf", "new con");  // cut off after seven bytes
    ASSERT_EQ(::symlink("list.mdf", tree.path("music/link.mdf").c_str()), 0);
    const std::string pending = "music/.list.mdf." + std::to_string(status_of("music/list.mdf").st_ino) + ".pending";
    tree.write_file(pending, "new content");
    ::chmod(tree.path(pending).c_str(), 0600);
    EXPECT_EQ(text_read("LIST.MDF"), "new content");
    EXPECT_EQ(text_read("LINK.MDF"), "new content");
    EXPECT_EQ(tree.read_file("music/list.mdf"), "new con");
    EXPECT_EQ(tree.read_file(pending), "new content");

    // Copies the completion would not use are not read either.
    struct Untrusted {
        const char* what;
        bool needs_root;
        std::function<void(const std::string& path)> make;
    } untrusted[] = {
        {"a link", false,
         [&](const std::string& path) {
             tree.write_file("lists/other", "other content");
             ::symlink(tree.path("lists/other").c_str(), path.c_str());
         }},
        {"a file with a second name", false,
         [&](const std::string& path) {
             tree.write_file("lists/other", "other content");
             ::link(tree.path("lists/other").c_str(), path.c_str());
         }},
        {"another user's file", true,
         [&](const std::string& path) {
             ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
             tree.write_file(pending, "other content");
             ::chown(path.c_str(), nobody, nobody);
         }},
    };
    for (const Untrusted& c : untrusted) {
        if (c.needs_root && ::geteuid() != 0)
            continue;
        ::unlink(tree.path(pending).c_str());
        ::unlink(tree.path("lists/other").c_str());
        c.make(tree.path(pending));
        EXPECT_EQ(text_read("LIST.MDF"), "new con") << c.what;
    }
}

// While another process rewrites a hard-linked file in place again and again, every read gets one
// content whole.
TEST_F(SharedFileTest, AReaderNeverSeesAWriteInPlaceHalfWay)
{
    const std::string first(1 << 20, 'a');
    const std::string second(1 << 20, 'b');
    tree.write_file("music/list.mdf", first);
    ASSERT_EQ(::link(tree.path("music/list.mdf").c_str(), tree.path("lists/list.mdf").c_str()), 0);
    pid_t writer = ::fork();
    if (writer == 0) {
        for (int round = 0;; ++round)
            replace_content("list.mdf", round % 2 == 0 ? second : first);
    }
    ASSERT_GT(writer, 0);
    int mixed = 0;
    for (int read = 0; read < 300; ++read) {
        std::string text = text_read("LIST.MDF");
        mixed += text != first && text != second;
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(mixed, 0) << "reads that saw a write half-way";
}

TEST_F(SharedFileTest, ALinkPlantedAtTheCopysNameIsNeverFollowed)
{
    tree.write_file("lists/victim", "precious");
    tree.write_file("music/list.mdf", "old");
    ASSERT_EQ(::link(tree.path("music/list.mdf").c_str(), tree.path("music/other.mdf").c_str()), 0);
    const std::string pending = "music/.list.mdf." + std::to_string(status_of("music/list.mdf").st_ino) + ".pending";
    ASSERT_EQ(::symlink(tree.path("lists/victim").c_str(), tree.path(pending).c_str()), 0);

    // Not taken for a copy to complete from, and not written through when a write in place needs the name.
    DosFile* file = dos_open("list.mdf", "r+b");
    ASSERT_EQ(dos_lock_file(file, 0), 0);
    EXPECT_EQ(dos_finish_replacement(file), 0);
    dos_close(file);
    EXPECT_EQ(replace_content("list.mdf", "new"), -1);
    EXPECT_EQ(tree.read_file("music/list.mdf"), "old");
    EXPECT_EQ(tree.read_file("lists/victim"), "precious");
    EXPECT_EQ(names_in("music"), (std::set<std::string>{"list.mdf", "other.mdf", pending.substr(6)}));
}

TEST_F(SharedFileTest, SameFileFollowsEveryLink)
{
    tree.write_file("music/list.mdf", "a");
    tree.write_file("music/song.it", "b");
    ::symlink("list.mdf", tree.path("music/alias.mdf").c_str());
    ::link(tree.path("music/list.mdf").c_str(), tree.path("lists/hard.mdf").c_str());
    DosFile* file = dos_open("LIST.MDF", "rb");
    struct Case {
        const char* name;
        int same;
    } cases[] = {{"list.mdf", 1}, {"ALIAS.MDF", 1}, {"..\\LISTS\\HARD.MDF", 1}, {"SONG.IT", 0}, {"NONE.IT", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(dos_same_file(file, c.name), c.same) << c.name;
    dos_close(file);
}

}
