// Drive map, current drive and the current directory of each drive (19h, 0Eh, 3Bh, 47h, getcwd, chdir).
#include <unistd.h>

#include <cstring>

#include "machine/dos/drive_map.h"
#include "machine/system/runtime.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

constexpr std::uint8_t get_default_drive = 0x19;
constexpr std::uint8_t select_disk = 0x0E;
constexpr std::uint8_t change_directory = 0x3B;
constexpr std::uint8_t get_current_directory = 0x47;
constexpr int drive_a = 0, drive_c = 2, drive_d = 3;

std::string host_cwd()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string current_directory_of(int dos_drive_number)
{
    char buffer[64] = {};
    DosRegs out = call_dos(get_current_directory, static_cast<std::uint16_t>(dos_drive_number), 0, 0, buffer);
    return out.x.cflag ? "<error>" : buffer;
}

std::string runtime_cwd()
{
    char buffer[128];
    return dos_get_current_directory(buffer, sizeof buffer) ? buffer : "<none>";
}

class DrivesTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("work");
        tree.make_directory("work/Sub");
        tree.make_directory("music");
        tree.make_directory("music/Game One");
    }
};

TEST(DriveMapText, ParsesLettersAndKeepsTheHostRootOnC)
{
    DriveMap map = parse_drive_map("a=/tmp/x/;D:=/srv//music;bad;Q=;1=/y");
    EXPECT_EQ(map.root[0], "/tmp/x");
    EXPECT_EQ(map.root[3], "/srv/music");
    EXPECT_EQ(map.root[2], "/");
    EXPECT_TRUE(map.root[16].empty());
    EXPECT_TRUE(parse_drive_map("C=/elsewhere").root[2] == "/elsewhere");
}

TEST_F(DrivesTest, StartingDriveIsTheClosestRootOfTheWorkingDirectory)
{
    ASSERT_EQ(::symlink(tree.path("music").c_str(), tree.path("linked").c_str()), 0);
    struct Case {
        std::string drives;
        std::string host_directory;
        int drive;
        std::string below;
    } cases[] = {
        {"", tree.path("work"), drive_c, tree.path("work").substr(1)},
        {"A=" + tree.path("music"), tree.path("music/Game One"), drive_a, "Game One"},
        {"D=" + tree.path(""), tree.path("music"), drive_d, "music"},
        {"C=" + tree.path("work"), tree.path("music"), drive_c, ""},  // outside every root: C: at its root
        {"A=" + tree.path("linked"), tree.path("music/Game One"), drive_a, "Game One"},
    };
    for (const Case& c : cases) {
        DriveCursor cursor = cursor_for_host_directory(parse_drive_map(c.drives.c_str()), c.host_directory);
        EXPECT_EQ(cursor.current_drive, c.drive) << c.drives;
        EXPECT_EQ(cursor.directory[c.drive], c.below) << c.drives;
    }
}

TEST_F(DrivesTest, DefaultMapShowsTheHostWorkingDirectoryOnDriveC)
{
    start("", tree.path("work/Sub"));
    EXPECT_EQ(call_dos(get_default_drive).h.al, drive_c);
    std::string text = runtime_cwd();
    EXPECT_EQ(text.rfind("C:\\TMP\\", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\\WORK\\SUB")) << text;
    ASSERT_EQ(dos_change_directory(text.c_str()), 0);
    EXPECT_EQ(host_cwd(), tree.path("work/Sub"));
}

TEST_F(DrivesTest, MusicDriveKeepsItsOwnDirectoryAndTheHostFollows)
{
    start("D=" + tree.path("music") + ";C=" + tree.path("work"), tree.path("work"));
    ASSERT_EQ(call_dos(get_default_drive).h.al, drive_c);
    EXPECT_EQ(runtime_cwd(), "C:\\");

    DosRegs selected = call_dos(select_disk, drive_d);
    EXPECT_EQ(selected.h.al, 26);
    EXPECT_EQ(call_dos(get_default_drive).h.al, drive_d);
    EXPECT_EQ(host_cwd(), tree.path("music"));

    // Lower-case names, an alias of a long name and a trailing separator all reach "Game One".
    ASSERT_EQ(dos_change_directory("\\gameon~1\\"), 0);
    EXPECT_EQ(runtime_cwd(), "D:\\GAMEON~1");
    EXPECT_EQ(host_cwd(), tree.path("music/Game One"));

    // Another drive's directory changes without moving the host.
    ASSERT_EQ(dos_change_directory("c:sub"), 0);
    EXPECT_EQ(current_directory_of(drive_c + 1), "SUB");
    EXPECT_EQ(host_cwd(), tree.path("music/Game One"));

    call_dos(select_disk, drive_c);
    EXPECT_EQ(runtime_cwd(), "C:\\SUB");
    EXPECT_EQ(host_cwd(), tree.path("work/Sub"));
    EXPECT_EQ(current_directory_of(drive_d + 1), "GAMEON~1");
    EXPECT_EQ(current_directory_of(0), "SUB");
}

TEST_F(DrivesTest, FailedChangesLeaveEverythingAsItWas)
{
    start("A=" + tree.path("music"), tree.path("work"));
    std::string before = runtime_cwd();
    int drive_before = call_dos(get_default_drive).h.al;

    struct Case {
        const char* path;
    } cases[] = {{"\\no\\such"}, {"missing"}, {"B:\\"}, {"..\\..\\..\\..\\..\\..\\..\\..\\nowhere"}, {""}};
    for (const Case& c : cases) {
        char path[64];
        std::strcpy(path, c.path);
        DosRegs out = call_dos(change_directory, 0, 0, 0, path);
        EXPECT_EQ(out.x.cflag, 1) << c.path;
        EXPECT_EQ(out.x.ax, 3) << c.path;
        EXPECT_EQ(dos_change_directory(c.path), -1) << c.path;
    }
    tree.write_file("work/plain.txt", "x");
    char file_path[] = "plain.txt";
    EXPECT_EQ(call_dos(change_directory, 0, 0, 0, file_path).x.cflag, 1);

    // An unmapped drive is ignored by select disk and rejected by 47h.
    call_dos(select_disk, 17);
    EXPECT_EQ(call_dos(get_default_drive).h.al, drive_before);
    EXPECT_EQ(current_directory_of(17 + 1), "<error>");
    EXPECT_EQ(runtime_cwd(), before);
    EXPECT_EQ(host_cwd(), tree.path("work"));
}

TEST_F(DrivesTest, EnterAndRestoreAsTheMusicDirectorySwitchDoes)
{
    start("A=" + tree.path("music"), tree.path("work"));
    char saved[64];
    ASSERT_NE(dos_get_current_directory(saved, sizeof saved), nullptr);
    int saved_drive = call_dos(get_default_drive).h.al;

    call_dos(select_disk, drive_a);
    char music[] = "\\GAMEON~1";
    EXPECT_EQ(call_dos(change_directory, 0, 0, 0, music).x.cflag, 0);
    EXPECT_EQ(host_cwd(), tree.path("music/Game One"));

    call_dos(select_disk, static_cast<std::uint16_t>(saved_drive));
    EXPECT_EQ(dos_change_directory(saved + 2), 0);
    EXPECT_EQ(runtime_cwd(), saved);
    EXPECT_EQ(host_cwd(), tree.path("work"));
    EXPECT_EQ(current_directory_of(drive_a + 1), "GAMEON~1");
}

TEST_F(DrivesTest, ASavedDirectoryTextLeadsBackAfterItsAliasesMoved)
{
    tree.make_directory("work/long directory one");
    start("", tree.path("work/long directory one"));
    std::string saved = runtime_cwd();
    ASSERT_TRUE(saved.ends_with("\\LONGDI~1")) << saved;
    // A new sibling that sorts first now owns ~1 in a fresh listing.
    tree.make_directory("work/long directory another");
    ASSERT_EQ(dos_change_directory("\\"), 0);
    ASSERT_EQ(dos_change_directory(saved.c_str()), 0);
    EXPECT_EQ(host_cwd(), tree.path("work/long directory one"));
}

// Folders below the tree's "work" whose DOS name ("C:\...\WORK\L0LEVEL\L1LEVEL...") is `length`
// bytes long, the last one's name (at most 8 characters, so no alias) padded to reach it;
// returns the tree-relative path.
std::string folder_with_dos_name_of(const TemporaryTree& tree, const std::string& start_text, std::size_t length)
{
    std::string relative = "work";
    std::size_t text = start_text.size();
    for (int level = 0; text + 9 < length; ++level) {
        relative += "/L" + std::to_string(level) + "LEVEL";
        text += 1 + std::string("L0LEVEL").size();
        tree.make_directory(relative);
    }
    std::string last(length - text - 1, 'X');
    relative += "/" + last;
    tree.make_directory(relative);
    return relative;
}

TEST_F(DrivesTest, ADirectoryDosCannotNameWithinItsLimitNeverBecomesCurrent)
{
    start("", tree.path("work"));
    char tiny[4];
    EXPECT_EQ(dos_get_current_directory(tiny, sizeof tiny), nullptr);
    const std::string start_text = runtime_cwd();
    ASSERT_LT(start_text.size(), 40u) << start_text;
    // 63 characters and the NUL: the longest current directory there is; one more is too long.
    std::string fits = folder_with_dos_name_of(tree, start_text, 63);
    std::string too_deep = fits + "/Z";
    tree.make_directory(too_deep);
    ASSERT_EQ(dos_change_directory(tree.path(too_deep).c_str()), -1);
    char path[128];
    std::strcpy(path, tree.path(too_deep).c_str());
    DosRegs refused = call_dos(change_directory, 0, 0, 0, path);
    EXPECT_EQ(refused.x.cflag, 1);
    EXPECT_EQ(refused.x.ax, 3);
    EXPECT_EQ(runtime_cwd(), start_text);
    EXPECT_EQ(host_cwd(), tree.path("work"));

    ASSERT_EQ(dos_change_directory(tree.path(fits).c_str()), 0);
    char saved[64];
    ASSERT_NE(dos_get_current_directory(saved, sizeof saved), nullptr);
    EXPECT_EQ(std::strlen(saved), 63u);
    EXPECT_EQ(host_cwd(), tree.path(fits));
}

TEST_F(DrivesTest, AStartDirectoryTooDeepForDosGetsADriveOfItsOwn)
{
    struct Case {
        std::string drives;
        std::string current;  // the drive it gets
    };
    // clang-format off
    const Case cases[] = {
        {"", "D:\\"},
        {"A=" + tree.path("music") + ";D=" + tree.path("music"), "E:\\"},
    };
    // clang-format on
    std::string shallow;
    {
        start("", tree.path("work"));
        shallow = runtime_cwd();
    }
    std::string deep = folder_with_dos_name_of(tree, shallow, 74);
    tree.write_file(deep + "/NOTE.TXT", "note\n");
    for (const Case& c : cases) {
        start(c.drives, tree.path(deep));
        EXPECT_EQ(runtime_cwd(), c.current) << c.drives;
        EXPECT_EQ(host_cwd(), tree.path(deep)) << c.drives;
        // Its files answer to DOS names on that drive and to their host paths alike.
        for (const std::string& name :
             {c.current + "NOTE.TXT", std::string("NOTE.TXT"), tree.path(deep + "/NOTE.TXT")}) {
            DosFile* file = dos_open(name.c_str(), "rt");
            EXPECT_NE(file, nullptr) << name;
            if (file)
                dos_close(file);
        }
        // The other drives are as the map makes them.
        call_dos(select_disk, drive_c);
        EXPECT_EQ(runtime_cwd().substr(0, 3), "C:\\") << c.drives;
    }
}

}
