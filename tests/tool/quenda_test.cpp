// The playlist tool run as a program: statuses, messages, and the playlist bytes it leaves.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/dos/text_encoding.h"
#include "quenda_run.h"
#include "tests/support/built_paths.h"

namespace {

const std::string usage_text = "QUENDA  [files] section writer for playlists  Ver1.00\n"
                               "QUENDA.EXE <条件> <設定ファイル名>\n"
                               "  ex. QUENDA.EXE *.md lirabel.mdf\n"
                               "      拡張子が ｢md｣ のファイルを、設定ファイル <lirabel.mdf> の\n"
                               "      セクション [files] に書き込みます。\n"
                               "      拡張子が <mdf> の場合は、省略してもかまいません。\n";

class QuendaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.it", "a.it", "Mixed.It", "c.txt"})
            write_bytes(scratch.file(name), "music");
    }

    std::set<std::string> directory_names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Nothing but the fixture's own files is left in the directory.
    void expect_no_leftovers() const
    {
        EXPECT_EQ(directory_names(), (std::set<std::string>{"a.it", "b.it", "Mixed.It", "c.txt", "list.mdf"}));
    }

    ScratchDirectory scratch;
};

TEST_F(QuendaTest, WrongArgumentCountShowsUsage)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"*.it"}, {"*.it", "list", "extra"}}) {
        ProgramResult result = run_quenda(scratch, arguments);
        EXPECT_EQ(result.standard_output, usage_text);
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.status, 1);
    }
}

TEST_F(QuendaTest, MissingPlaylistNamesTheFileWithItsExtension)
{
    struct MissingCase {
        const char* argument;
        const char* shown;
    };
    for (const MissingCase& missing : {MissingCase{"nothere", "nothere.mdf"}, MissingCase{"list.txt", "list.txt"},
                                       MissingCase{"sub.d/list", "sub.d/list"}}) {
        ProgramResult result = run_quenda(scratch, {"*.it", missing.argument});
        EXPECT_EQ(result.standard_error, std::string("指定されたファイル ") + missing.shown + " が見つかりません\n");
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.status, 2);
    }
}

// A FIFO, a device or a file past 4 MB is no playlist: refused with its reason, never read or waited on.
TEST_F(QuendaTest, PlaylistThatIsNoTextFileIsRefusedUnread)
{
    const std::string text = "[states]\r\n[files]\r\n";
    struct RefusedCase {
        const char* what;
        void (*make)(const std::string& path, const std::string& text);
        const char* reason;
    };
    // clang-format off
    const RefusedCase cases[] = {
        {"fifo", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "は通常のファイルではありません"},
        {"zeros",
         [](const std::string& path, const std::string&) { std::filesystem::create_symlink("/dev/zero", path); },
         "は通常のファイルではありません"},
        {"too long",
         [](const std::string& path, const std::string& content) {
             write_bytes(path, after_comment_lines(content, longest_text_file + 1));
         },
         "は大きすぎます（4MB まで）"},
    };
    // clang-format on
    for (const RefusedCase& refused : cases) {
        std::filesystem::remove(scratch.file("list.mdf"));
        refused.make(scratch.file("list.mdf"), text);
        ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "y");
        ASSERT_TRUE(result.finished) << refused.what << ": quenda waited on the playlist";
        EXPECT_EQ(result.standard_error, std::string("指定されたファイル list.mdf ") + refused.reason + "\n")
            << refused.what;
        EXPECT_EQ(result.standard_output, "") << refused.what;
        EXPECT_EQ(result.status, 2) << refused.what;
    }
    // At the limit it is still a playlist.
    const std::string longest = after_comment_lines(text, longest_text_file);
    write_bytes(scratch.file("list.mdf"), longest);
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "n");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), longest + "A.IT\r\nB.IT\r\nMIXED.IT\r\n");
}

TEST_F(QuendaTest, PlaylistWithoutFilesSectionIsLeftAlone)
{
    // "ー" is 81 5B: its second byte is "[", but no "[files]" begins inside a character.
    const std::string original = "[states]\r\ngametitle=G\r\n[file]\r\n" + shift_jis("ーfiles]") +
                                 "\r\n[number]\r\n\x1a[files]\r\n";
    write_bytes(scratch.file("list.mdf"), original);
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "y");
    EXPECT_EQ(result.standard_output, "セクション [files] が見つかりません。\n");
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), original);
}

struct KeyCase {
    const char* keys;
    int status;
    const char* entries;  // what follows the [files] line; nullptr: the file is unchanged
};

class TitleAnswers : public QuendaTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(TitleAnswers, DecideTheEntryForm)
{
    const std::string original = "[states]\r\n[files]\r\n";
    write_bytes(scratch.file("list.mdf"), original);
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, GetParam().keys);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.standard_output.substr(0, title_question.size()), title_question);
    std::string expected = GetParam().entries ? original + GetParam().entries : original;
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), expected);
    expect_no_leftovers();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, TitleAnswers,
                         ::testing::Values(KeyCase{"\r", 0, "A.IT : \r\nB.IT : \r\nMIXED.IT : \r\n"},
                                           KeyCase{"\n", 0, "A.IT : \r\nB.IT : \r\nMIXED.IT : \r\n"},
                                           KeyCase{"Y", 0, "A.IT : \r\nB.IT : \r\nMIXED.IT : \r\n"},
                                           KeyCase{"y", 0, "A.IT : \r\nB.IT : \r\nMIXED.IT : \r\n"},
                                           KeyCase{" ", 0, "A.IT\r\nB.IT\r\nMIXED.IT\r\n"},
                                           KeyCase{"N", 0, "A.IT\r\nB.IT\r\nMIXED.IT\r\n"},
                                           KeyCase{"n", 0, "A.IT\r\nB.IT\r\nMIXED.IT\r\n"}, KeyCase{"\x1b", 4, nullptr},
                                           KeyCase{"q", 4, nullptr}, KeyCase{"", 4, nullptr}));
// clang-format on

TEST_F(QuendaTest, QuestionIsFollowedOnlyByTheEchoedKey)
{
    write_bytes(scratch.file("list.mdf"), "[files]\r\n");
    for (const char* key : {"y", "n"}) {
        ProgramResult result = run_quenda(scratch, {"*.it", "list"}, key);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.standard_output, title_question + key);
    }
}

// Keys from the panel keyboard rather than a pipe: the cursor keys give 0Ah and 0Bh, which answer nothing.
TEST_F(QuendaTest, CursorKeysDeclineTheQuestion)
{
    const std::string original = "[states]\r\n[files]\r\n";
    for (const char* key : {"Down", "Up"}) {
        write_bytes(scratch.file("list.mdf"), original);
        write_bytes(scratch.file("keys.txt"), std::string("at 0 key ") + key + "\n");
        ProgramCall call;
        call.program = built::quenda;
        call.arguments = {"*.it", "list"};
        call.working_directory = scratch.path();
        call.environment = headless_run_settings;
        call.environment.push_back("PC98_SCENARIO=" + scratch.file("keys.txt"));
        ProgramResult result = run_built_program(call);
        EXPECT_EQ(result.status, 4) << key;
        EXPECT_EQ(read_bytes(scratch.file("list.mdf")), original) << key;
        std::filesystem::remove(scratch.file("keys.txt"));
        expect_no_leftovers();
    }
}

struct LayoutCase {
    const char* original;
    const char* written;
};

class PlaylistLayouts : public QuendaTest, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(PlaylistLayouts, KeepEveryOtherByte)
{
    write_bytes(scratch.file("list.mdf"), GetParam().original);
    ProgramResult result = run_quenda(scratch, {"*.it", "list.mdf"}, "n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), GetParam().written);
    expect_no_leftovers();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlaylistLayouts,
    ::testing::Values(LayoutCase{"[states]\r\n[files]\r\n", "[states]\r\n[files]\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\n"},
                      // What follows the [files] line stays, whole, behind the new entries.
                      LayoutCase{"[files]\r\nOLD.M : 古い曲\r\n[number]\r\n1-3\r\n",
                                 "[files]\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\nOLD.M : 古い曲\r\n[number]\r\n1-3\r\n"},
                      // A [files] line that ends the file gets its line end first.
                      LayoutCase{"[states]\r\n[files]", "[states]\r\n[files]\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\n"},
                      LayoutCase{"  [FILES] ; songs\r\n", "  [FILES] ; songs\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\n"},
                      LayoutCase{"; see [Files] below\r\n[files]\r\n",
                                 "; see [Files] below\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\n[files]\r\n"},
                      // Line feeds alone, a Ctrl-Z and bytes after it are copied as they were.
                      LayoutCase{"[files]\nX.M\n\x1atail", "[files]\nA.IT\r\nB.IT\r\nMIXED.IT\r\nX.M\n\x1atail"},
                      LayoutCase{"[files]\r\n[files]\r\nY.M\r\n",
                                 "[files]\r\nA.IT\r\nB.IT\r\nMIXED.IT\r\n[files]\r\nY.M\r\n"}));
// clang-format on

TEST_F(QuendaTest, LongFilesLineKeepsItsRestBeforeTheEntries)
{
    const std::string line = "[files] ; " + std::string(300, 'x') + "\r\n";
    write_bytes(scratch.file("list.mdf"), line + "END\r\n");
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), line + "A.IT\r\nB.IT\r\nMIXED.IT\r\nEND\r\n");
}

TEST_F(QuendaTest, NoMatchLeavesTheFileUnchanged)
{
    const std::string original = "[files]";
    write_bytes(scratch.file("list.mdf"), original);
    ProgramResult result = run_quenda(scratch, {"*.xyz", "list"}, "y");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), original);
    expect_no_leftovers();
}

TEST_F(QuendaTest, FailedWriteLeavesTheOriginal)
{
    // Larger than the limit on written files, so the copy cannot be completed.
    const std::string original = "[files]\r\n" + std::string(3000, ';') + "\r\n";
    write_bytes(scratch.file("list.mdf"), original);
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "y", 1024);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.standard_error.find("list.mdf"), std::string::npos) << result.standard_error;
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), original);
    expect_no_leftovers();
}

TEST_F(QuendaTest, NulBytesAreRefusedNotDropped)
{
    const std::string original = std::string("[files]\r\nA\0B\r\n", 14);
    write_bytes(scratch.file("list.mdf"), original);
    ProgramResult result = run_quenda(scratch, {"*.it", "list"}, "y");
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.standard_error, "");
    EXPECT_EQ(read_bytes(scratch.file("list.mdf")), original);
    expect_no_leftovers();
}

}
