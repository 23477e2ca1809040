// The playlist reader on files written by the test: the records it fills, line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/files/playlist_reader.h"
#include "reader_fixture.h"

namespace {

using PlaylistReaderTest = ReaderTest;

std::vector<int> music_numbers()
{
    std::vector<int> numbers;
    for (int song = 1; song <= playlist.song_count; ++song)
        numbers.push_back(playlist.entries[song].music_number);
    return numbers;
}

std::vector<std::string> driver_arguments()
{
    std::vector<std::string> arguments;
    for (int element = 0; play_settings.driver_args[element] != nullptr; ++element)
        arguments.push_back(play_settings.driver_args[element]);
    return arguments;
}

TEST_F(PlaylistReaderTest, SongsInFilesExample)
{
    read_playlist(write_playlist("; a playlist\n"
                                 "[states]\n"
                                 "gametitle = 某ゲーム音楽集\n"
                                 "path      = A:\\MUSIC\\GAME1\n"
                                 "driver    = KIVRA.COM\n"
                                 "option    = /M /L ; options for the driver\n"
                                 "time      = 2:30\n"
                                 "fade_time = 5\n"
                                 "\n"
                                 "[files]\n"
                                 "OPENING.M   : オープニング\n"
                                 "STAGE1.M    : Stage 12 - 森の中のテーマ\n"
                                 "ENDING.M\n")
                      .c_str());
    EXPECT_EQ(utf8(play_settings.game_title), "某ゲーム音楽集");
    EXPECT_STREQ(play_settings.music_dir, "A:\\MUSIC\\GAME1");
    EXPECT_STREQ(play_settings.driver_name, "KIVRA.COM");
    EXPECT_EQ(play_settings.driver_args[0], play_settings.driver_name);
    EXPECT_EQ(driver_arguments(), (std::vector<std::string>{"KIVRA.COM", "/M", "/L"}));
    EXPECT_EQ(play_settings.time_minutes, 2);
    EXPECT_EQ(play_settings.time_seconds, 30);
    EXPECT_EQ(play_settings.fade_time, 5);
    EXPECT_EQ(playlist.number_mode, 0);
    ASSERT_EQ(playlist.song_count, 3);
    EXPECT_EQ(player_state.remaining_count, 3);
    EXPECT_STREQ(playlist.entries[1].file_name, "OPENING.M");
    EXPECT_EQ(utf8(playlist.entries[1].title), "オープニング");
    EXPECT_STREQ(playlist.entries[2].file_name, "STAGE1.M");
    EXPECT_EQ(utf8(playlist.entries[2].title), "Stage 12 - 森の中の");
    EXPECT_EQ(utf8(playlist.entries[2].title_line2), "テーマ");
    EXPECT_STREQ(playlist.entries[3].file_name, "ENDING.M");
    EXPECT_STREQ(playlist.entries[3].title, "");
}

TEST_F(PlaylistReaderTest, NumberModeExample)
{
    read_playlist(write_playlist("[states]\n"
                                 "gametitle=某シリーズ\n"
                                 "path=B:\\DATA\n"
                                 "driver=SOLANV3.EXE\n"
                                 "[files]\n"
                                 "MUSIC.DAT\n"
                                 "[number]\n"
                                 "1-4, 7\n"
                                 "10: エンディング\n")
                      .c_str());
    EXPECT_EQ(playlist.number_mode, 1);
    EXPECT_EQ(music_numbers(), (std::vector<int>{1, 2, 3, 4, 7, 10}));
    EXPECT_STREQ(playlist.entries[1].file_name, "MUSIC.DAT");
    for (int song = 1; song <= 5; ++song)
        EXPECT_STREQ(playlist.entries[song].title, "") << "song " << song;
    EXPECT_EQ(utf8(playlist.entries[6].title), "エンディング");
    EXPECT_EQ(play_settings.time_minutes, 3);
    EXPECT_EQ(play_settings.time_seconds, 0);
    EXPECT_EQ(play_settings.fade_time, 3);
    EXPECT_EQ(driver_arguments(), (std::vector<std::string>{"SOLANV3.EXE"}));
}

struct StatesCase {
    const char* lines;
    const char* game_title;
    int minutes, seconds, fade;
};

class StatesLines : public ReaderTest, public ::testing::WithParamInterface<StatesCase> { };

TEST_P(StatesLines, SetTheSettings)
{
    const StatesCase& settings = GetParam();
    read_with_settings(settings.lines);
    EXPECT_EQ(utf8(play_settings.game_title), settings.game_title);
    EXPECT_EQ(play_settings.time_minutes, settings.minutes);
    EXPECT_EQ(play_settings.time_seconds, settings.seconds);
    EXPECT_EQ(play_settings.fade_time, settings.fade);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, StatesLines, ::testing::Values(
    StatesCase{"time=2:30\n", "Game", 2, 30, 3},
    StatesCase{"time = 2:30\n", "Game", 2, 30, 3},
    StatesCase{"TIME 2:30\n", "Game", 2, 30, 3},
    StatesCase{"time == 2:30 ; comment\n", "Game", 2, 30, 3},
    StatesCase{"time=10:05\ntime=4:10\n", "Game", 4, 10, 3},
    StatesCase{"time=3:\n", "Game", 3, 0, 3},
    // Without ":" after the first character the value is no time and the line is ignored.
    StatesCase{"time=3\n", "Game", 3, 0, 3},
    StatesCase{"time=:30\n", "Game", 3, 0, 3},
    StatesCase{"Fade_Time = 7\n", "Game", 3, 0, 7},
    StatesCase{"GameTitle = Final Stage\n", "Final", 3, 0, 3},
    StatesCase{"gametitle=某ゲーム;comment\n", "某ゲーム", 3, 0, 3},
    StatesCase{"gametitle =\ngametitle=Again\n", "Again", 3, 0, 3},
    StatesCase{"gametitle=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "ABCDEFGHIJKLMNOPQRSTU", 3, 0, 3},
    // 22 bytes of double-byte text: cut back to 20 so no character is halved.
    StatesCase{"gametitle=あいうえおかきくけこさ\n", "あいうえおかきくけこ", 3, 0, 3},
    StatesCase{"gametitle\nvolume=5\n", "Game", 3, 0, 3}));
// clang-format on

TEST_F(PlaylistReaderTest, TimeKeyIgnoredWhenTheCommandLineGaveOne)
{
    play_settings.time_from_command_line = 1;
    read_with_settings("time=2:30\n");
    EXPECT_EQ(play_settings.time_minutes, 3);
    EXPECT_EQ(play_settings.time_seconds, 0);
}

struct OptionCase {
    const char* line;
    std::vector<std::string> words;
};

class OptionLines : public ReaderTest, public ::testing::WithParamInterface<OptionCase> { };

TEST_P(OptionLines, BecomeDriverArguments)
{
    read_with_settings(GetParam().line);
    std::vector<std::string> expected{"KIVRA.COM"};
    expected.insert(expected.end(), GetParam().words.begin(), GetParam().words.end());
    std::vector<std::string> arguments;
    for (const std::string& argument : driver_arguments())
        arguments.push_back(utf8(argument.c_str()));
    EXPECT_EQ(arguments, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Words, OptionLines, ::testing::Values(
    OptionCase{"option = /M /L ; resident\n", {"/M", "/L"}},
    OptionCase{"option=\n", {}},
    OptionCase{"option =   ; nothing but a comment\n", {}},
    OptionCase{"option = /A /B /C /D /E /F /G /H /I /J\n", {"/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H"}},
    OptionCase{"option = /LONGWORD /S\n", {"/LONG", "/S"}},
    OptionCase{"option = あいう\n", {"あい"}},
    OptionCase{"option = /M\noption = /X   /Y\n", {"/X", "/Y"}}));
// clang-format on

TEST_F(PlaylistReaderTest, EightOptionWordsFillTheWholeVector)
{
    read_with_settings("option=/1 /2 /3 /4 /5 /6 /7 /8\n");
    EXPECT_EQ(play_settings.driver_args[8], play_settings.driver_option_words[7]);
    EXPECT_EQ(play_settings.driver_args[9], nullptr);
}

struct FilesCase {
    const char* line;
    const char* file_name;
    const char* title;
    const char* title_line2;
};

class FilesLines : public ReaderTest, public ::testing::WithParamInterface<FilesCase> { };

TEST_P(FilesLines, GiveNameAndTitle)
{
    read_with_settings(std::string("[files]\n") + GetParam().line + "\n");
    ASSERT_EQ(playlist.song_count, 1);
    EXPECT_EQ(utf8(playlist.entries[1].file_name), GetParam().file_name);
    EXPECT_EQ(utf8(playlist.entries[1].title), GetParam().title);
    EXPECT_EQ(utf8(playlist.entries[1].title_line2), GetParam().title_line2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, FilesLines, ::testing::Values(
    FilesCase{"OPENING.M : オープニング", "OPENING.M", "オープニング", ""},
    FilesCase{"BOSS.M", "BOSS.M", "", ""},
    FilesCase{"BOSS.M ; comment", "BOSS.M ", "", ""},
    FilesCase{"OPEN.M :", "OPEN.M", "", ""},
    FilesCase{"OPEN.M : ", "OPEN.M", "", ""},
    FilesCase{"A.M:My Song", "A.M", "My Song", ""},
    FilesCase{"   INDENT.M   :   Spaced  ", "INDENT.M", "Spaced  ", ""},
    FilesCase{"VERYLONGFILENAME.MDX", "VERYLONGFILENA", "", ""},
    FilesCase{"T.M : 12345678901234567890", "T.M", "12345678901234567890", ""},
    FilesCase{"T.M : 01234567890123456789012345678901234567890123456789", "T.M", "01234567890123456789",
              "01234567890123456789"},
    FilesCase{"T.M : Stage 1 - 森の中のテーマ", "T.M", "Stage 1 - 森の中のテ", "ーマ"},
    FilesCase{"T.M : Stage 12 - 森の中のテーマ", "T.M", "Stage 12 - 森の中の", "テーマ"},
    // "メ" is 83 81: its second byte at position 19 looks like a lead byte but ends the character.
    FilesCase{"T.M : ABCDEFGHIJKLMNOPQRメXYZ", "T.M", "ABCDEFGHIJKLMNOPQRメ", "XYZ"},
    FilesCase{"T.M : あいうえおかきくけこさしすせそたちつてとな", "T.M", "あいうえおかきくけこ",
              "さしすせそたちつてと"},
    // The 40-byte cut moves back before the character it would halve.
    FilesCase{"T.M : xあいうえおかきくけこさしすせそたちつてと", "T.M", "xあいうえおかきくけ",
              "こさしすせそたちつて"}));
// clang-format on

struct NumberCase {
    const char* lines;
    std::vector<int> numbers;
};

class NumberLines : public ReaderTest, public ::testing::WithParamInterface<NumberCase> { };

TEST_P(NumberLines, AddNumberEntries)
{
    read_with_settings(std::string("[files]\nMUSIC.DAT\n[number]\n") + GetParam().lines);
    EXPECT_EQ(playlist.number_mode, 1);
    EXPECT_EQ(music_numbers(), GetParam().numbers);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lists, NumberLines, ::testing::Values(
    NumberCase{"5 3\n", {5, 3}},
    NumberCase{"8-2\n", {8}},
    NumberCase{"-4\n", {2, 3, 4}},
    NumberCase{"3\n-6\n", {3, 4, 5, 6}},
    NumberCase{"1 - 3\n", {1, 2, 3}},
    NumberCase{"1,,2 , 3,\n", {1, 2, 3}},
    NumberCase{"7: 題名\n-9\n", {7, 8, 9}},
    NumberCase{"4 ; 5 6\n", {4}},
    // Characters outside the list form are stepped over.
    NumberCase{"1 a 2\n", {1, 2}},
    NumberCase{"1\t2\n", {1, 2}},
    NumberCase{"1 - x 3\n", {1, 3}},
    NumberCase{"99999\n", {32767}}));
// clang-format on

TEST_F(PlaylistReaderTest, NumberHeaderWithoutNumbersKeepsTheFilesSongs)
{
    read_with_settings("[files]\nA.M\nB.M\n[number]\n");
    EXPECT_EQ(playlist.number_mode, 1);
    EXPECT_EQ(music_numbers(), (std::vector<int>{0, 0}));
}

TEST_F(PlaylistReaderTest, NumberEntriesShareTheFilesEntries)
{
    read_with_settings("[files]\nMUSIC.DAT : 全曲\n[number]\n1-3\n");
    EXPECT_EQ(utf8(playlist.entries[1].title), "全曲");
    EXPECT_STREQ(playlist.entries[1].file_name, "MUSIC.DAT");

    read_with_settings("[files]\nMUSIC.DAT : 全曲\n[number]\n1: 序曲\n2\n");
    EXPECT_EQ(utf8(playlist.entries[1].title), "序曲");
}

TEST_F(PlaylistReaderTest, NumberTitleKeepsFortyOneBytes)
{
    read_with_settings("[files]\nM.DAT\n[number]\n"
                       "1: 01234567890123456789012345678901234567890123\n"
                       "2: あいうえおかきくけこさしすせそたちつてとなに\n");
    EXPECT_STREQ(playlist.entries[1].title, "01234567890123456789");
    EXPECT_STREQ(playlist.entries[1].title_line2, "012345678901234567890");
    EXPECT_EQ(utf8(playlist.entries[2].title), "あいうえおかきくけこ");
    EXPECT_EQ(utf8(playlist.entries[2].title_line2), "さしすせそたちつてと");
}

struct SectionCase {
    const char* playlist_text;
    std::vector<std::string> file_names;
};

class Sections : public ReaderTest, public ::testing::WithParamInterface<SectionCase> { };

TEST_P(Sections, DecideWhichLinesAreSongs)
{
    read_playlist(write_playlist(GetParam().playlist_text).c_str());
    std::vector<std::string> names;
    for (int song = 1; song <= playlist.song_count; ++song)
        names.push_back(playlist.entries[song].file_name);
    EXPECT_EQ(names, GetParam().file_names);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Headers, Sections, ::testing::Values(
    SectionCase{"[states]\ngametitle=G\npath=A:\\\ndriver=D\n[FILES]\nA.M\n", {"A.M"}},
    SectionCase{"[states]\ngametitle=G\npath=A:\\\ndriver=D\n[ files ]\nA.M\n", {}},
    // A header without "]" opens no known section.
    SectionCase{"[states]\ngametitle=G\npath=A:\\\ndriver=D\n[files\nA.M\n", {}},
    SectionCase{"X.M\n[states]\ngametitle=G\npath=A:\\\ndriver=D\n[files] list\nB.M\n", {"B.M"}},
    SectionCase{"[files]\nA.M\n[other]\nX.M\n[states]\ngametitle=G\npath=A:\\\ndriver=D\n[files]\nB.M\n",
                {"A.M", "B.M"}},
    SectionCase{"[states]\ngametitle=G\npath=A:\\\ndriver=D\n[files]\n; comment\n    \n  ;x\n  C.M\n", {"C.M"}},
    // A line longer than 254 bytes is read as two: its rest is a song line of its own.
    SectionCase{"[states]\ngametitle=G\npath=A:\\\ndriver=D\n[files]\n; "
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA LATE.M\nD.M\n",
                {"AAAAAAAAAAAAAA", "D.M"}}));
// clang-format on

TEST_F(PlaylistReaderTest, NulByteEndsTheLineAndCtrlZEndsTheFile)
{
    static const char raw[] = "[states]\r\ngametitle=G\r\npath=A:\\\r\ndriver=D\r\n[files]\r\nA.M\0junk\r\nB.M\r\n"
                              "\x1a\r\nC.M\r\n";
    std::string path = scratch.file("raw.mdf");
    write_bytes(path, std::string(raw, sizeof raw - 1));
    read_playlist(path.c_str());
    ASSERT_EQ(playlist.song_count, 2);
    EXPECT_STREQ(playlist.entries[1].file_name, "A.M");
    EXPECT_STREQ(playlist.entries[2].file_name, "B.M");
}

TEST_F(PlaylistReaderTest, HundredTwentySongsEachInTheirOwnEntry)
{
    std::string body = "[files]\n";
    for (int song = 1; song <= max_songs; ++song)
        body += "S" + std::to_string(song) + ".M : Title " + std::to_string(song) + "\n";
    read_with_settings(body);
    ASSERT_EQ(playlist.song_count, max_songs);
    EXPECT_STREQ(playlist.entries[1].file_name, "S1.M");
    EXPECT_STREQ(playlist.entries[1].title, "Title 1");
    EXPECT_STREQ(playlist.entries[120].file_name, "S120.M");
    EXPECT_STREQ(playlist.entries[120].title, "Title 120");
}

TEST_F(PlaylistReaderTest, LaterFileStartsFromDefaultsButKeepsOlderTexts)
{
    read_with_settings("time=5:10\nfade_time=9\n[files]\nA.M : 0123456789012345678901234\nB.M\n[number]\n4\n");
    read_playlist(write_playlist("[states]\npath=B:\\\n[files]\nA.M : Short\n", "second.mdf").c_str());
    EXPECT_EQ(play_settings.time_minutes, 3);
    EXPECT_EQ(play_settings.fade_time, 3);
    EXPECT_EQ(playlist.number_mode, 0);
    EXPECT_EQ(playlist.song_count, 1);
    EXPECT_STREQ(play_settings.game_title, "Game");
    EXPECT_STREQ(play_settings.music_dir, "B:\\");
    EXPECT_STREQ(playlist.entries[1].title, "Short");
    // A new title clears the second line of the old one.
    EXPECT_STREQ(playlist.entries[1].title_line2, "");
}

TEST_F(PlaylistReaderTest, ParsePlayTime)
{
    struct TimeCase {
        const char* text;
        int minutes, seconds;
    };
    for (const TimeCase& time : {TimeCase{"3:20", 3, 20}, TimeCase{"10:05", 10, 5}, TimeCase{"3:", 3, 0},
                                 TimeCase{" 1: 7", 1, 7}, TimeCase{"2:3:4", 2, 3}, TimeCase{"x:5", 0, 5}}) {
        parse_play_time(time.text);
        EXPECT_EQ(play_settings.time_minutes, time.minutes) << time.text;
        EXPECT_EQ(play_settings.time_seconds, time.seconds) << time.text;
    }
    EXPECT_TRUE(is_play_time("3:20"));
    EXPECT_FALSE(is_play_time("5"));
    EXPECT_FALSE(is_play_time(":30"));
    EXPECT_FALSE(is_play_time(""));
}

// A playlist saved in UTF-8 (by a modern editor) fills the records exactly as its Shift-JIS twin.
TEST_F(PlaylistReaderTest, Utf8PlaylistReadsAsItsShiftJisTwin)
{
    const std::string text = "[states]\ngametitle = 某ゲーム音楽集\npath = A:\\音楽\\GAME1\ndriver = KIVRA.COM\n"
                             "option = /M ; ド\n[files]\n曲一.M : オープニング\nSTAGE1.M : Stage 12 - 森の中のテーマ\n"
                             "[number]\n1-3\n10: エンディング\n";
    read_playlist(write_playlist(text, "twin.mdf").c_str());
    static Playlist twin_playlist;
    static PlaySettings twin_settings;
    std::memcpy(&twin_playlist, &playlist, sizeof playlist);
    std::memcpy(&twin_settings, &play_settings, sizeof play_settings);

    struct Utf8Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", with_crlf(text)},
        {"LF only", text},
        {"with the byte-order mark", "\xEF\xBB\xBF" + with_crlf(text)},
    };
    for (const Utf8Case& c : cases) {
        std::memset(&playlist, 0, sizeof playlist);
        std::memset(&play_settings, 0, sizeof play_settings);
        write_bytes(scratch.file("utf8.mdf"), c.bytes);
        read_playlist(scratch.file("utf8.mdf").c_str());
        EXPECT_EQ(std::memcmp(&playlist, &twin_playlist, sizeof playlist), 0) << c.what;
        EXPECT_EQ(std::memcmp(&play_settings, &twin_settings, sizeof play_settings), 0) << c.what;
        EXPECT_EQ(utf8(playlist.entries[1].title), "オープニング") << c.what;
        EXPECT_EQ(utf8(play_settings.music_dir), "A:\\音楽\\GAME1") << c.what;
    }

    // A character Shift-JIS has no spelling for shows as the geta mark.
    std::memset(&playlist, 0, sizeof playlist);
    write_bytes(scratch.file("utf8.mdf"),
                with_crlf(std::string(required_settings) + "[files]\nA.M : 森の歌\xF0\x9F\x8E\xB5\n"));
    read_playlist(scratch.file("utf8.mdf").c_str());
    EXPECT_EQ(utf8(playlist.entries[1].title), "森の歌〓");
}

}
