// The installed copy as a user gets it: `cmake --install` into a temporary prefix, the tree moved
// elsewhere as a whole, and the programs run from there, headless, on the demo playlist.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/text_helpers.h"

namespace {

namespace fs = std::filesystem;

// Installs the build once for the suite, moves the tree, lets the installed generator write the
// music and then runs the installed programs as child processes. SetUpTestSuite fills these
// globals in that order, and the tests read them: each step needs the one before, and the link in
// user_drivers points into the moved tree. SetUp stops a test when the installation or the music
// is missing. Programs go through run() with an environment made by run_environment, so the
// caller's own settings stay out; play_demo_playlist adds a key scenario and an event log, which
// started_first_song searches.
fs::path root;    // the test's own temporary folder
fs::path prefix;  // the installed tree, after it was moved
fs::path music;   // the demo music, written by the installed generator
fs::path user_drivers;
// Kept so that SetUp can show the installer's output in the test that fails because of it.
ProgramResult install_run;

// Cuts at the first "=", so "PC98_DRIVES=M=/a;U=/b" gives "PC98_DRIVES". A text without "=" comes
// back whole, since substr takes npos as "to the end".
std::string name_of(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// This process's environment without the machine's run settings and the names in `dropped`, with
// `settings` in the place of their namesakes.
std::vector<std::string> run_environment(const std::vector<std::string>& settings,
                                         const std::vector<std::string>& dropped = {})
{
    // Holds the dropped names and the names of the new settings. Inherited entries found here are
    // left out, so a setting does not compete with an older value of the same name. A caller that
    // names SDL_AUDIODRIVER, as a setting or as dropped, also keeps the dummy driver from being
    // added.
    std::set<std::string> replaced(dropped.begin(), dropped.end());
    for (const std::string& setting : settings)
        replaced.insert(name_of(setting));
    std::vector<std::string> entries;
    for (const std::string& entry : environment_without_run_settings({}))
        if (!replaced.contains(name_of(entry)))
            entries.push_back(entry);
    entries.insert(entries.end(), settings.begin(), settings.end());
    // No sound reaches the host's speakers or sound server.
    if (!replaced.contains("SDL_AUDIODRIVER"))
        entries.push_back("SDL_AUDIODRIVER=dummy");
    return entries;
}

// Runs a program to its end and returns its status and output. The environment must be complete,
// because nothing is inherited.
ProgramResult run(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, const std::string& standard_input = "")
{
    ProgramCall call;
    call.program = program;
    call.arguments = arguments;
    call.environment = environment;
    call.inherit_environment = false;
    // An empty folder outside the installed tree, so a program that looks for its files relative
    // to the current folder fails here. SetUpTestSuite has to create it before the first run.
    call.working_directory = (root / "elsewhere").string();
    call.standard_input = standard_input;
    call.timeout_seconds = 90;
    return run_built_program(call);
}

// A program on PATH, or an empty text.
std::string program_on_path(const std::string& name)
{
    // Without PATH the search runs over an empty text and finds nothing. Empty entries, which a
    // shell reads as the current folder, are skipped. The first match wins, as in a shell.
    const char* path = std::getenv("PATH");
    for (const std::string& directory : split(path ? path : "", ':'))
        if (!directory.empty() && ::access((directory + "/" + name).c_str(), X_OK) == 0)
            return directory + "/" + name;
    return "";
}

void write_file(const fs::path& path, const std::string& text)
{
    // An ofstream does not create folders, so the parents come first.
    fs::create_directories(path.parent_path());
    // Binary mode keeps line ends such as "\r\n" as given. The temporary stream is closed at the
    // end of this statement, so the file is complete before a program is started on it.
    std::ofstream(path, std::ios::binary) << text;
}

class InstalledCopyTest : public ::testing::Test {
protected:
    // Runs once for the suite, because installing and generating the music for each test would be
    // slow. The tests therefore share one tree and must leave it as they found it.
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "tavrix-installed-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the buffer, which is why pattern
        // is a modifiable string. On failure root stays empty: the check below ends the set-up,
        // and the clean-up deletes nothing.
        root = ::mkdtemp(pattern.data()) ? pattern : "";
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "elsewhere");
        fs::path first = root / "first";
        install_run = run(CMAKE_PROGRAM, {"--install", BUILD_DIRECTORY, "--prefix", first.string()},
                          run_environment({}));
        // Moved as a whole: nothing in it may depend on where it was installed.
        prefix = root / "moved" / "prefix";
        // A rename does not create the target's parent, and "first" is gone afterwards, so a path
        // kept from the installation leads nowhere.
        fs::create_directories(prefix.parent_path());
        std::error_code failed;
        // The error_code form does not throw. If the move fails there is no generator to run
        // below, and SetUp reports the missing music.
        fs::rename(first, prefix, failed);

        music = root / "music";
        fs::create_directories(music);
        // The result is not kept; SetUp judges this step by MORNING.MOD.
        run((prefix / "lib/tavrix/demo-music").string(), {music.string()}, run_environment({}));
        // A driver directory of the user's own, on drive U:.
        user_drivers = root / "user-drivers";
        fs::create_directories(user_drivers / "MINE");
        // The link carries the driver's DOS name, so with U: on user-drivers it is
        // U:\MINE\KIVRA.COM. It lies outside the prefix and so may be absolute without disturbing
        // the test for relative links.
        fs::create_symlink(prefix / "lib/tavrix/drivers/music-driver", user_drivers / "MINE/KIVRA.COM", failed);
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // An empty root means the folder was never made, and there is nothing to remove.
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a broken installation is
        // reported with the installer's own output rather than by later symptoms.
        ASSERT_EQ(install_run.status, 0) << install_run.standard_output << install_run.standard_error;
        ASSERT_TRUE(fs::exists(music / "MORNING.MOD")) << "the installed demo-music wrote no music";
    }
};

struct PlayerRun {
    ProgramResult result;
    std::string events;
};

// The installed tavrix on the installed DEMO.MDF: PLAY, then POWER.
PlayerRun play_demo_playlist(std::vector<std::string> settings, const std::vector<std::string>& dropped = {})
{
    // Numbers the scenario and log files (run1.scenario, run1.events, run2.scenario), so a run
    // that writes no log cannot be judged by the log of an earlier one.
    static int runs = 0;
    std::string name = "run" + std::to_string(++runs);
    fs::path scenario = root / (name + ".scenario");
    fs::path events = root / (name + ".events");
    write_file(scenario, "at 2 key Enter\nat 4 key Esc\n");
    std::vector<std::string> run_settings = {
        "PC98_FRONT=headless",
        "PC98_SCENARIO=" + scenario.string(),
        "PC98_EVENT_LOG=" + events.string(),
        "PC98_DRIVES=M=" + music.string() + ";U=" + user_drivers.string(),
        "LC_ALL=C.UTF-8",
    };
    // run_environment does not remove duplicates within the settings it is given, so a base
    // setting has to go before the caller's is added. The whole value is replaced: a caller's
    // PC98_DRIVES must name M: again and loses U: unless it lists it.
    for (const std::string& setting : settings) {
        std::erase_if(run_settings, [&](const std::string& entry) { return name_of(entry) == name_of(setting); });
        run_settings.push_back(setting);
    }
    PlayerRun played;
    played.result = run((prefix / "bin/tavrix").string(), {(prefix / "share/tavrix/demo/DEMO.MDF").string()},
                        run_environment(run_settings, dropped));
    played.events = read_text_file(events.string());
    return played;
}

// Whether the log holds a run of `driver` with the first song that ended with 0.
bool started_first_song(const std::string& events, const std::string& driver)
{
    std::vector<std::string> lines = split(events, '\n');
    // Written as index + 1 < size() so that the following line exists; size() - 1 would wrap round
    // on an empty list. The first run line that matches decides, and its result has to stand on
    // the very next line.
    for (size_t index = 0; index + 1 < lines.size(); ++index)
        if (lines[index].find("\trun\tM:\\\t" + driver + "\tMORNING.MOD") != std::string::npos)
            return lines[index + 1].find("\tresult\t0") != std::string::npos;
    return false;
}

TEST_F(InstalledCopyTest, EveryProgramAndFileLiesWhereTheLayoutSays)
{
    // EXPECT lets the loop go on, so one run names all the files that are missing.
    for (const char* path : {"bin/tavrix",
                             "bin/quenda",
                             "bin/music-render",
                             "bin/tavrix-demo",
                             "lib/tavrix/tavrix",
                             "lib/tavrix/mp.cfg",
                             "lib/tavrix/installed-copy",
                             "lib/tavrix/README.DOC",
                             "lib/tavrix/demo-music",
                             "lib/tavrix/drivers/SOLANV3.EXE",
                             "lib/tavrix/drivers/KIVRA.COM",
                             "lib/tavrix/drivers/TOLMA.COM",
                             "lib/tavrix/drivers/PERDIX.COM",
                             "lib/tavrix/drivers/VANTO.COM",
                             "lib/tavrix/drivers/QUILLO.COM",
                             "lib/tavrix/drivers/razeva3ru.exe",
                             "lib/tavrix/drivers/MOUSE.COM",
                             "lib/tavrix/drivers/music-driver-resident",
                             "lib/tavrix/drivers/music-driver-decoder",
                             "share/tavrix/TEMPLATE.MDF",
                             "share/tavrix/demo/DEMO.MDF",
                             "share/tavrix/demo/NUMBER.MDF",
                             "share/tavrix/demo/SOLAN.MDF",
                             "share/doc/tavrix/README.md",
                             "share/doc/tavrix/docs/manual.md",
                             "share/doc/tavrix/docs/installing.md",
                             "share/man/man1/tavrix.1.gz",
                             "share/man/man1/quenda.1.gz",
                             "share/man/man1/music-render.1.gz",
                             "share/man/man1/tavrix-demo.1.gz"})
        EXPECT_TRUE(fs::exists(prefix / path)) << path;  // links followed: they still lead somewhere
    EXPECT_TRUE(fs::is_symlink(prefix / "bin/tavrix"));
    // canonical resolves links on both sides, so the comparison also holds when the temporary
    // folder itself is reached through a link.
    EXPECT_EQ(fs::canonical(prefix / "bin/tavrix"), fs::canonical(prefix / "lib/tavrix/tavrix"));
    // The marker of an installed copy names the settings file a user's own copy replaces.
    EXPECT_NE(read_text_file((prefix / "lib/tavrix/installed-copy").string()).find("\nmp.cfg\n"), std::string::npos);
}

TEST_F(InstalledCopyTest, HoldsNoPathOfTheSourceOrBuildTree)
{
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        // Links come first because is_regular_file follows them: a linked file would be read and
        // counted a second time. An absolute target would tie the tree to one place, so the target
        // must be relative.
        if (entry.is_symlink()) {
            EXPECT_TRUE(fs::read_symlink(entry.path()).is_relative()) << entry.path();
            continue;
        }
        if (!entry.is_regular_file())
            continue;
        ++files;
        // Programs are searched as well as texts; std::string::find does not stop at zero bytes.
        std::string bytes = read_text_file(entry.path().string());
        EXPECT_EQ(bytes.find(SOURCE_DIRECTORY), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(BUILD_DIRECTORY), std::string::npos) << entry.path();
    }
    // Guards against an empty or half-installed tree, which would pass the loop without checking
    // much.
    EXPECT_GT(files, 20);
}

TEST_F(InstalledCopyTest, PlaysTheDemoPlaylistThroughTheInstalledDriverFromAnyFolder)
{
    // This folder is not created by the tests, so an mp.cfg in the real user's settings cannot
    // change which driver is started.
    PlayerRun played = play_demo_playlist({"XDG_CONFIG_HOME=" + (root / "no-settings").string()});
    EXPECT_EQ(played.result.status, 0) << played.result.standard_output << played.result.standard_error;
    EXPECT_TRUE(started_first_song(played.events, "Z:\\DRIVERS\\KIVRA.COM")) << played.events;
    EXPECT_NE(played.events.find("\trun\tM:\\\tZ:\\DRIVERS\\MOUSE.COM"), std::string::npos) << played.events;
}

// Where the installed tavrix reads mp.cfg: a user's own copy when there is one, the shipped one
// otherwise; drive Z: is the installation unless PC98_DRIVES names it.
TEST_F(InstalledCopyTest, AUsersOwnMpCfgTakesTheShippedOnesPlace)
{
    // Sends KIVRA to the user's own folder but leaves MOUSE with the installation. The drive
    // letter in the logged driver path then tells which mp.cfg was read: U: for this one, Z: for
    // the shipped one.
    const std::string own_config = "; my drivers\r\nKIVRA=U:\\MINE\r\nMOUSE=Z:\\DRIVERS\r\n";
    write_file(root / "settings/tavrix/mp.cfg", own_config);
    write_file(root / "home/.config/tavrix/mp.cfg", own_config);
    // Folders that exist but hold no mp.cfg, as opposed to folders that are missing.
    fs::create_directories(root / "empty-settings/tavrix");
    fs::create_directories(root / "empty-home");
    fs::create_directories(root / "other-z");
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::string> dropped;
        const char* driver;  // the driver the first song is started with; empty: start-up fails
    };
    const std::string home = "HOME=" + (root / "home").string();
    // clang-format off
    const Case cases[] = {
        {"XDG_CONFIG_HOME holds tavrix/mp.cfg",
         {"XDG_CONFIG_HOME=" + (root / "settings").string()},
         {},
         "U:\\MINE\\KIVRA.COM"},
        {"no XDG_CONFIG_HOME: ~/.config/tavrix/mp.cfg", {home}, {"XDG_CONFIG_HOME"}, "U:\\MINE\\KIVRA.COM"},
        {"a relative XDG_CONFIG_HOME is not used", {home, "XDG_CONFIG_HOME=settings"}, {}, "U:\\MINE\\KIVRA.COM"},
        {"a settings folder without mp.cfg",
         {"XDG_CONFIG_HOME=" + (root / "empty-settings").string()},
         {},
         "Z:\\DRIVERS\\KIVRA.COM"},
        {"no settings at all",
         {"HOME=" + (root / "empty-home").string()},
         {"XDG_CONFIG_HOME"},
         "Z:\\DRIVERS\\KIVRA.COM"},
        {"PC98_DRIVES names Z:",
         {"XDG_CONFIG_HOME=" + (root / "empty-settings").string(),
          "PC98_DRIVES=M=" + music.string() + ";Z=" + (root / "other-z").string()},
         {},
         ""},
    };
    // clang-format on
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PlayerRun played = play_demo_playlist(test.settings, test.dropped);
        // An empty driver text means that the player has to give up with status 255 and say that
        // the sound driver was not found. No song is started, so the event log is not looked at.
        if (*test.driver == '\0') {
            EXPECT_EQ(played.result.status, 255);
            EXPECT_NE(played.result.standard_error.find("音源ドライバが見つかりません"), std::string::npos)
                << played.result.standard_error;
            continue;
        }
        EXPECT_EQ(played.result.status, 0) << played.result.standard_output << played.result.standard_error;
        EXPECT_TRUE(started_first_song(played.events, test.driver)) << played.events;
    }
}

TEST_F(InstalledCopyTest, TavrixDemoMakesItsMusicAndPlaysWithoutATerminal)
{
    fs::path data = root / "data";
    // Runs without input and without PC98_FRONT or a scenario, so the launcher itself has to cope
    // with the missing terminal and bring the player to an end.
    ProgramResult result = run((prefix / "bin/tavrix-demo").string(), {},
                               run_environment({"XDG_DATA_HOME=" + data.string(), "LC_ALL=C.UTF-8",
                                                "XDG_CONFIG_HOME=" + (root / "no-settings").string()}));
    EXPECT_EQ(result.status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(fs::exists(data / "tavrix/demo-music/MORNING.MOD"));
    EXPECT_NE(result.standard_output.find("デモ音楽集"), std::string::npos) << result.standard_output;
    // The launcher's own status 0 does not show how the player ended, so the line that reports it
    // is checked too.
    EXPECT_NE(result.standard_output.find("tavrix ended with status 0"), std::string::npos) << result.standard_output;

    // A playlist name that climbs out of the demo folder is turned down with status 2. The music
    // is already there from the first run.
    ProgramResult refused = run((prefix / "bin/tavrix-demo").string(), {"../DEMO"},
                                run_environment({"XDG_DATA_HOME=" + data.string()}));
    EXPECT_EQ(refused.status, 2) << refused.standard_output << refused.standard_error;
}

// Lines as a reader compares them: blanks around them dropped, the typesetter's hyphens and
// minus signs read as "-".
std::vector<std::string> plain_lines(std::string text)
{
    // Each of these signs takes three bytes in UTF-8 and is replaced by a single "-". The search
    // goes on from the replaced place, so neighbouring signs are found too.
    for (const char* dash : {"\u2010", "\u2212"})
        for (size_t at = text.find(dash); at != std::string::npos; at = text.find(dash, at))
            text.replace(at, std::string(dash).size(), "-");
    std::vector<std::string> lines;
    for (std::string line : split(text, '\n')) {
        // For a line of blanks find_first_not_of gives npos, and erase empties it. The next erase
        // then starts at npos + 1 = 0, which is valid on an empty string, and the line is dropped.
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Each man page renders without a warning and shows its program's usage text line by line.
TEST_F(InstalledCopyTest, ManPagesRenderCleanlyAndShowTheUsageTexts)
{
    std::string groff = program_on_path("groff");
    std::string gzip = program_on_path("gzip");
    // Missing tools fail the test rather than skip it, so the pages cannot go unchecked unnoticed.
    ASSERT_FALSE(groff.empty() || gzip.empty()) << "groff and gzip are needed (scripts/install-deps.sh)";
    auto page_source = [&](const std::string& name) {
        fs::path page = prefix / "share/man/man1" / (name + ".1.gz");
        return run(gzip, {"-dc", page.string()}, run_environment({})).standard_output;
    };
    for (const char* name : {"tavrix", "quenda", "music-render", "tavrix-demo"}) {
        SCOPED_TRACE(name);
        std::string source = page_source(name);
        // Empty input would render without a warning and pass the checks below.
        ASSERT_FALSE(source.empty());
        // -ww turns on all warnings and -z suppresses the page itself, so whatever reaches the
        // error stream is a complaint. -k converts the UTF-8 source for groff.
        ProgramResult checked = run(groff, {"-k", "-ww", "-z", "-man", "-Tutf8"}, run_environment({}), source);
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.standard_error, "");
    }
    // How to make a program print its usage, and the status and stream it does so with.
    struct Usage {
        const char* program;
        std::vector<std::string> arguments;
        int status;
        bool on_error_stream;
    };
    // clang-format off
    const Usage usages[] = {
        {"tavrix", {"/?"}, 1, false},
        {"quenda", {}, 1, false},
        {"music-render", {}, 2, true},
    };
    // clang-format on
    for (const Usage& usage : usages) {
        SCOPED_TRACE(usage.program);
        // The options after -P go to groff's terminal driver and turn off colour, bold and
        // underline codes. Left in, they would stand inside the words and no line would match.
        std::vector<std::string> rendered = plain_lines(run(groff, {"-k", "-man", "-Tutf8", "-P-cbou"},
                                                            run_environment({"LC_ALL=C.UTF-8"}),
                                                            page_source(usage.program))
                                                            .standard_output);
        ProgramResult shown = run((prefix / "bin" / usage.program).string(), usage.arguments,
                                  run_environment({"PC98_FRONT=headless", "LC_ALL=C.UTF-8"}));
        EXPECT_EQ(shown.status, usage.status);
        std::vector<std::string> lines = plain_lines(usage.on_error_stream ? shown.standard_error
                                                                           : shown.standard_output);
        // Without a usage text the loop below would have nothing to compare and would pass.
        ASSERT_FALSE(lines.empty());
        // A usage line must appear in the page as a line of its own. Order and additional lines of
        // the page are not checked, but a page that joins or wraps usage lines fails.
        for (const std::string& line : lines)
            EXPECT_NE(std::find(rendered.begin(), rendered.end(), line), rendered.end())
                << "the man page lacks the usage line \"" << line << "\"";
    }
}

}
