// The playlist as the user keeps it: links, mode and owner survive a run, planted links are never
// followed, the playlist is no song of its own, a second run adds only what is new, UTF-8 stays UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "quenda_process.h"
#include "quenda_run.h"
#include "tests/support/built_paths.h"
#include "tests/support/file_identity.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

class QuendaSharing : public ::testing::Test {
public:
    void SetUp() override
    {
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const char* directory : {"music", "lists"})
            fs::create_directory(scratch.file(directory));
        for (const char* song : {"b.it", "a.it"})
            write_bytes(music(song), "music");
    }

    std::string music(const std::string& name) const { return scratch.file("music/" + name); }
    std::string lists(const std::string& name) const { return scratch.file("lists/" + name); }

    std::set<std::string> names_in(const std::string& directory) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch.file(directory)))
            names.insert(entry.path().filename().string());
        return names;
    }

    ProgramResult run(const std::vector<std::string>& arguments, const std::string& keys = "n")
    {
        ProgramCall call;
        call.program = built::quenda;
        call.arguments = arguments;
        call.standard_input = keys;
        call.working_directory = scratch.file("music");
        return run_built_program(call);
    }

    ScratchDirectory scratch;
    ScratchDirectory logs;
};

const std::string template_text = "[states]\r\ngametitle=G\r\n[files]\r\nZ.M\r\n";
const std::string filled_text = "[states]\r\ngametitle=G\r\n[files]\r\nA.IT\r\nB.IT\r\nZ.M\r\n";

struct KeptCase {
    const char* what;
    // Makes music/list.mdf (and whatever it leads to) holding template_text.
    std::function<void(const QuendaSharing&)> prepare;
    bool needs_root;  // to give files owners, or to run as another user
    bool run_as_nobody;
};

TEST_F(QuendaSharing, LinksModeAndOwnerSurviveARun)
{
    auto plain = [](const std::string& path, mode_t mode) {
        write_bytes(path, template_text);
        chmod(path.c_str(), mode);
    };
    // clang-format off
    const KeptCase cases[] = {
        {"a symbolic link to a playlist elsewhere",
         [&](const QuendaSharing& t) {
             plain(t.lists("real.mdf"), 0644);
             fs::create_symlink("../lists/real.mdf", t.music("list.mdf"));
         },
         false, false},
        {"a hard link beside it",
         [&](const QuendaSharing& t) {
             plain(t.music("list.mdf"), 0644);
             fs::create_hard_link(t.music("list.mdf"), t.music("same.mdf"));
         },
         false, false},
        {"a hard link in another folder",
         [&](const QuendaSharing& t) {
             plain(t.music("list.mdf"), 0644);
             fs::create_hard_link(t.music("list.mdf"), t.lists("list.mdf"));
         },
         false, false},
        {"mode 0640", [&](const QuendaSharing& t) { plain(t.music("list.mdf"), 0640); }, false, false},
        {"owned by another user",
         [&](const QuendaSharing& t) {
             plain(t.music("list.mdf"), 0664);
             chown(t.music("list.mdf").c_str(), nobody, nogroup);
         },
         true, false},
        // Written by a user who may write the file but cannot give a copy its owner.
        {"written by another user",
         [&](const QuendaSharing& t) {
             plain(t.music("list.mdf"), 0666);
             chmod(t.music("").c_str(), 0777);
         },
         true, true},
    };
    // clang-format on
    for (const KeptCase& c : cases) {
        if (c.needs_root && geteuid() != 0)
            continue;
        if (std::string why = why_unreachable(nobody, scratch.path()); c.run_as_nobody && !why.empty()) {
            std::cout << c.what << ": not tried, " << why << "\n";
            continue;
        }
        for (const char* directory : {"music", "lists"})
            for (const std::string& name : names_in(directory))
                if (name.find(".mdf") != std::string::npos)
                    fs::remove(scratch.file(std::string(directory) + "/" + name));
        chmod(music("").c_str(), 0755);
        c.prepare(*this);
        struct stat link_before, before;
        lstat(music("list.mdf").c_str(), &link_before);
        stat(music("list.mdf").c_str(), &before);
        std::set<std::string> music_names = names_in("music");
        std::set<std::string> list_names = names_in("lists");

        QuendaLaunch launch{scratch.file("music"), {"*.it", "list"}, "n"};
        if (c.run_as_nobody) {
            launch.user = nobody;
            launch.group = nogroup;
        }
        QuendaProcess quenda(launch, logs.file("run"));
        ASSERT_EQ(quenda.wait(), 0) << c.what << ": " << quenda.standard_error();
        EXPECT_EQ(read_bytes(music("list.mdf")), filled_text) << c.what;

        struct stat link_after, after;
        lstat(music("list.mdf").c_str(), &link_after);
        stat(music("list.mdf").c_str(), &after);
        expect_file_identity_kept(link_before, before, link_after, after, c.what);
        EXPECT_EQ(names_in("music"), music_names) << c.what;
        EXPECT_EQ(names_in("lists"), list_names) << c.what;
    }
}

struct SetIdCase {
    const char* what;
    mode_t mode;
    gid_t group;       // the playlist's group; nobody is a member of nogroup only
    bool hard_linked;  // written in place rather than replaced by a rename
    int status;
};

// A write takes the set-id bits from a file; a run gives them back, or leaves the playlist alone
// when this user may not.
TEST_F(QuendaSharing, SetIdBitsAreKeptOrThePlaylistIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a playlist to another user and run quenda as that user";
    if (std::string why = why_unreachable(nobody, scratch.path()); !why.empty())
        GTEST_SKIP() << why;
    // clang-format off
    const SetIdCase cases[] = {
        {"set-group-id, written in place", 02775, nogroup, true, 0},
        {"set-group-id, replaced", 02775, nogroup, false, 0},
        {"set-user-id, written in place", 04775, nogroup, true, 0},
        {"set-group-id of a group the user is not in, written in place", 02775, 0, true, 255},
        {"set-group-id of a group the user is not in", 02775, 0, false, 255},
    };
    // clang-format on
    chmod(music("").c_str(), 0777);
    for (const SetIdCase& c : cases) {
        fs::remove(music("list.mdf"));
        fs::remove(lists("list.mdf"));
        write_bytes(music("list.mdf"), template_text);
        chown(music("list.mdf").c_str(), nobody, c.group);
        chmod(music("list.mdf").c_str(), c.mode);
        if (c.hard_linked)
            fs::create_hard_link(music("list.mdf"), lists("list.mdf"));
        std::set<std::string> music_names = names_in("music");

        QuendaProcess quenda(QuendaLaunch{scratch.file("music"), {"*.it", "list"}, "n", nobody, nogroup},
                             logs.file("run"));
        ASSERT_EQ(quenda.wait(), c.status) << c.what << ": " << quenda.standard_error();
        struct stat after;
        stat(music("list.mdf").c_str(), &after);
        EXPECT_EQ(after.st_mode & 07777, c.mode) << c.what;
        EXPECT_EQ(after.st_gid, c.group) << c.what;
        EXPECT_EQ(read_bytes(music("list.mdf")), c.status == 0 ? filled_text : template_text) << c.what;
        EXPECT_EQ(names_in("music"), music_names) << c.what;
        if (c.status != 0) {
            EXPECT_NE(quenda.standard_error().find("setuid / setgid ビットを保ったまま書き換えられません"),
                      std::string::npos)
                << c.what << ": " << quenda.standard_error();
        }
    }
}

// A playlist this user may read but not write, by its mode or on a read-only file system, says so.
TEST_F(QuendaSharing, APlaylistThatMayNotBeWrittenSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a playlist another user may not write, or mount a folder read-only";
    write_bytes(music("list.mdf"), template_text);
    chmod(music("list.mdf").c_str(), 0644);
    const std::string refused = "指定されたファイル list.mdf に書き込めません\n";
    if (std::string why = why_unreachable(nobody, scratch.path()); why.empty()) {
        QuendaProcess quenda(QuendaLaunch{scratch.file("music"), {"*.it", "list"}, "n", nobody, nogroup},
                             logs.file("mode"));
        EXPECT_EQ(quenda.wait(), 2);
        EXPECT_EQ(quenda.standard_error(), refused);
    } else {
        std::cout << "another user's run not tried: " << why << "\n";
    }
    QuendaLaunch mounted{scratch.file("music"), {"*.it", "list"}, "n"};
    mounted.read_only_folder = scratch.file("music");
    QuendaProcess quenda(mounted, logs.file("mount"));
    int status = quenda.wait();
    if (status == QuendaProcess::no_read_only_folder)
        GTEST_SKIP() << "no mount namespace can be made here for a read-only folder";
    EXPECT_EQ(status, 2);
    EXPECT_EQ(quenda.standard_error(), refused);
    EXPECT_EQ(read_bytes(music("list.mdf")), template_text);
}

TEST_F(QuendaSharing, PlantedLinksAndStaleCopiesNeitherMisleadNorBlock)
{
    write_bytes(lists("victim"), "precious");
    write_bytes(music("list.mdf"), template_text);
    std::set<std::string> planted;
    // The names earlier versions used, and copies of killed runs.
    for (char digit = '0'; digit <= '9'; ++digit) {
        std::string name = std::string("QUENDA$") + digit + ".TMP";
        fs::create_symlink(lists("victim"), music(name));
        planted.insert(name);
    }
    for (const char* stale : {".list.mdf.a1b2c3.new", ".list.mdf.zzzzzz.new", ".list.mdf.000000.new"})
        write_bytes(music(stale), std::string(100000, 'x'));

    ProgramResult result = run({"*.it", "list"});
    ASSERT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(read_bytes(music("list.mdf")), filled_text);
    EXPECT_EQ(read_bytes(lists("victim")), "precious");
    EXPECT_FALSE(fs::is_symlink(music("list.mdf")));
    std::set<std::string> expected = planted;
    expected.insert({"a.it", "b.it", "list.mdf"});
    EXPECT_EQ(names_in("music"), expected);

    // A hard-linked playlist is written in place, guarded by a copy whose name can be foreseen:
    // a link planted there makes the run refuse, and nothing is written through it.
    write_bytes(music("list.mdf"), template_text);
    fs::create_hard_link(music("list.mdf"), lists("other.mdf"));
    struct stat status;
    stat(music("list.mdf").c_str(), &status);
    std::string guard = ".list.mdf." + std::to_string(status.st_ino) + ".pending";
    fs::create_symlink(lists("victim"), music(guard));
    result = run({"*.it", "list"});
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.standard_error.find("list.mdf"), std::string::npos) << result.standard_error;
    EXPECT_EQ(read_bytes(music("list.mdf")), template_text);
    EXPECT_EQ(read_bytes(lists("victim")), "precious");
    expected.insert(guard);
    EXPECT_EQ(names_in("music"), expected);
}

struct SelfCase {
    const char* pattern;
    const char* playlist;
    const char* written;  // what follows the [files] line
};

TEST_F(QuendaSharing, ThePlaylistIsNoSongOfItsOwn)
{
    // clang-format off
    const SelfCase cases[] = {
        {"*.*", "L.MDF", "A.IT\r\nB.IT\r\n"},          {"*.MD?", "L", ""},
        {"?.*", "l.mdf", "A.IT\r\nB.IT\r\n"},          {"..\\MUSIC\\*.*", "../music/L.MDF", "A.IT\r\nB.IT\r\n"},
        {"*.*", "../music/l.mdf", "A.IT\r\nB.IT\r\n"},
    };
    // clang-format on
    for (const SelfCase& c : cases) {
        write_bytes(music("L.MDF"), "[files]\r\n");
        ProgramResult result = run({c.pattern, c.playlist});
        EXPECT_EQ(result.status, 0) << c.pattern << " " << result.standard_error;
        EXPECT_EQ(read_bytes(music("L.MDF")), std::string("[files]\r\n") + c.written) << c.pattern;
    }
    // Under another name, through a link, it is still itself.
    write_bytes(lists("real.mdf"), "[files]\r\n");
    fs::create_symlink("../lists/real.mdf", music("LINKED.MDF"));
    fs::create_hard_link(lists("real.mdf"), music("HARD.MDF"));
    fs::remove(music("L.MDF"));
    ProgramResult result = run({"*.*", "../lists/real.mdf"});
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(read_bytes(lists("real.mdf")), "[files]\r\nA.IT\r\nB.IT\r\n");
}

TEST_F(QuendaSharing, ASecondRunAddsOnlyWhatIsNew)
{
    // The playlist lives among the music, reached through a link, readable by its group only.
    write_bytes(lists("game.mdf"), "[states]\r\ngametitle=G\r\n[files]\r\n");
    chmod(lists("game.mdf").c_str(), 0640);
    fs::create_symlink("../lists/game.mdf", music("GAME.MDF"));
    ASSERT_EQ(run({"*.*", "game"}, "y").status, 0);
    ASSERT_EQ(read_bytes(lists("game.mdf")), "[states]\r\ngametitle=G\r\n[files]\r\nA.IT : \r\nB.IT : \r\n");

    // The user types titles, then adds two songs.
    const std::string titled = "[states]\r\ngametitle=G\r\n[files]\r\nA.IT : " + shift_jis("最初の曲") +
                               "\r\nB.IT : Second\r\n";
    write_bytes(lists("game.mdf"), titled);
    for (const char* song : {"d.it", "C.IT"})
        write_bytes(music(song), "music");
    ASSERT_EQ(run({"*.*", "game"}, "y").status, 0);
    EXPECT_EQ(read_bytes(lists("game.mdf")), "[states]\r\ngametitle=G\r\n[files]\r\nC.IT : \r\nD.IT : \r\nA.IT : " +
                                                 shift_jis("最初の曲") + "\r\nB.IT : Second\r\n");
    EXPECT_TRUE(fs::is_symlink(music("GAME.MDF")));
    EXPECT_EQ(fs::status(lists("game.mdf")).permissions(), fs::perms(0640));

    // Nothing new: the file is not touched at all.
    struct stat before, after;
    stat(lists("game.mdf").c_str(), &before);
    ASSERT_EQ(run({"*.*", "game"}, "y").status, 0);
    stat(lists("game.mdf").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

struct ListedCase {
    const char* section;  // the lines after [files]
    const char* added;    // what the run puts before them
};

TEST_F(QuendaSharing, AFileCountsAsListedByTheNameThePlayerReads)
{
    // clang-format off
    const ListedCase cases[] = {
        {"a.it\r\nB.It : title\r\n", ""},
        {"  A.IT   ; comment\r\n  b.it :\r\n", ""},
        {"A.IT:no blank\r\nB.IT\t\r\n", "B.IT\r\n"},  // a tab is part of a name
        {"; A.IT\r\n", "A.IT\r\nB.IT\r\n"},
        {"SUB\\A.IT\r\nB.IT.OLD\r\n", "A.IT\r\nB.IT\r\n"},
        {"A.IT\r\n[number]\r\nB.IT\r\n", "B.IT\r\n"},  // only the first [files] section counts
        {"[other]\r\nA.IT\r\n[files]\r\nB.IT\r\n", "A.IT\r\nB.IT\r\n"},
        {"A.IT\r\n\x1a"
         "B.IT\r\n",
         "B.IT\r\n"},  // nothing after Ctrl-Z is read
    };
    // clang-format on
    for (const ListedCase& c : cases) {
        write_bytes(music("list.mdf"), std::string("[files]\r\n") + c.section);
        ProgramResult result = run({"*.it", "list"});
        EXPECT_EQ(result.status, 0) << c.section;
        EXPECT_EQ(read_bytes(music("list.mdf")), std::string("[files]\r\n") + c.added + c.section) << c.section;
    }
}

struct EncodingCase {
    const char* what;
    std::string original;
    std::string written;
};

TEST_F(QuendaSharing, NamesAreWrittenInThePlaylistsOwnEncoding)
{
    write_bytes(music("曲.it"), "music");
    const std::string mark = "\xEF\xBB\xBF";
    // clang-format off
    const EncodingCase cases[] = {
        {"Shift-JIS", shift_jis("[states]\r\ngametitle=ゲーム\r\n[files]\r\n"),
         shift_jis("[states]\r\ngametitle=ゲーム\r\n[files]\r\nA.IT\r\nB.IT\r\n曲.IT\r\n")},
        {"UTF-8 with its mark", mark + "[states]\r\ngametitle=ゲーム\r\n[files]\r\n",
         mark + "[states]\r\ngametitle=ゲーム\r\n[files]\r\nA.IT\r\nB.IT\r\n曲.IT\r\n"},
        {"UTF-8", "[states]\r\ngametitle=ゲーム\r\n[files]\r\nB.IT : 二曲目\r\n",
         "[states]\r\ngametitle=ゲーム\r\n[files]\r\nA.IT\r\n曲.IT\r\nB.IT : 二曲目\r\n"},
        // A name already listed in UTF-8 is recognised in its Shift-JIS spelling.
        {"UTF-8, listed", "[files]\r\n曲.it : タイトル\r\n", "[files]\r\nA.IT\r\nB.IT\r\n曲.it : タイトル\r\n"},
        {"ASCII only", "[files]\r\n", shift_jis("[files]\r\nA.IT\r\nB.IT\r\n曲.IT\r\n")},
    };
    // clang-format on
    for (const EncodingCase& c : cases) {
        write_bytes(music("list.mdf"), c.original);
        ProgramResult result = run({"*.it", "list"});
        EXPECT_EQ(result.status, 0) << c.what << result.standard_error;
        EXPECT_EQ(read_bytes(music("list.mdf")), c.written) << c.what;
    }
}

}
