// tavrix run as a program: the usage text, the options, the playlist messages and statuses.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "tavrix_run.h"
#include "tests/support/built_paths.h"

namespace {

const std::string valid_playlist =
    "[states]\ngametitle=某ゲーム\npath=A:\\MUSIC\ndriver=KIVRA.COM\ntime=2:30\n[files]\nA.M : 一曲目\nB.M\n";

class TavrixCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_playlist("list.mdf", valid_playlist);
        write_playlist("list.txt", valid_playlist);
        write_playlist("late.mdf", "[states]\ngametitle=G\npath=A:\\\ndriver=D\ntime=75:00\n");
    }

    void write_playlist(const std::string& name, const std::string& utf8_text)
    {
        write_bytes(scratch.file(name), with_crlf(shift_jis(utf8_text)));
    }

    ScratchDirectory scratch;
};

struct CommandCase {
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string standard_error;
    int status;
};

class CommandLines : public TavrixCommandLine, public ::testing::WithParamInterface<CommandCase> { };

TEST_P(CommandLines, EndWithTheirMessagesAndStatus)
{
    ProgramResult result = run_tavrix(scratch, GetParam().arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.standard_output, GetParam().standard_output);
    EXPECT_EQ(result.standard_error, GetParam().standard_error);
    EXPECT_EQ(result.status, GetParam().status);
}

const std::string read_then_usage = reading_playlist + tavrix_usage;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLines, ::testing::Values(
    CommandCase{{}, tavrix_usage, "", 1},
    // A valid playlist goes on to mp.cfg, which the scratch directory does not hold.
    CommandCase{{"list"}, reading_playlist, config_missing, 255},
    CommandCase{{"list.txt"}, reading_playlist, config_missing, 255},
    CommandCase{{"list", "list.txt"}, reading_playlist + reading_playlist, config_missing, 255},
    CommandCase{{"/T3:20", "list"}, reading_playlist, config_missing, 255},
    CommandCase{{"late", "/T2:00"}, reading_playlist, config_missing, 255},
    CommandCase{{"missing"}, "", playlist_missing, 255},
    CommandCase{{"list", "missing"}, reading_playlist, playlist_missing, 255},
    CommandCase{{"/T", "3:20", "list"}, "", playlist_missing, 255},
    CommandCase{{"/?"}, tavrix_usage, "", 1},
    CommandCase{{"-h"}, tavrix_usage, "", 1},
    CommandCase{{"/H", "list"}, tavrix_usage, "", 1},
    CommandCase{{"/"}, tavrix_usage, "", 1},
    CommandCase{{"-x", "list"}, tavrix_usage, "", 1},
    CommandCase{{"list", "/x"}, read_then_usage, "", 1},
    CommandCase{{"list", "/help"}, read_then_usage, "", 1},
    CommandCase{{"list", "/T60:00"}, read_then_usage, "", 1},
    CommandCase{{"list", "/T3:60"}, read_then_usage, "", 1},
    CommandCase{{"late"}, read_then_usage, "", 1},
    // Only minutes or seconds above 59 are refused: a negative time goes on to start-up.
    CommandCase{{"list", "/T-1:00"}, reading_playlist, config_missing, 255},
    CommandCase{{"list", "/T0:-5"}, reading_playlist, config_missing, 255},
    // Choices of this program: a time without ":" and options alone show the usage.
    CommandCase{{"list", "/T5"}, read_then_usage, "", 1},
    CommandCase{{"list", "/T"}, read_then_usage, "", 1},
    CommandCase{{"/T3:20"}, tavrix_usage, "", 1}));
// clang-format on

struct InvalidCase {
    const char* name;
    std::string playlist_text;
    std::string standard_error;
};

class InvalidPlaylists : public TavrixCommandLine, public ::testing::WithParamInterface<InvalidCase> { };

std::string songs(const char* section, int count)
{
    std::string text = std::string("[") + section + "]\n";
    for (int song = 1; song <= count; ++song)
        text += (section[0] == 'f' ? "S" + std::to_string(song) + ".M" : std::to_string(song)) + "\n";
    return text;
}

const std::string closing_line = "もう一度よく確認して下さい\n";
const std::string settings = "[states]\ngametitle=G\npath=A:\\\ndriver=D\n";

TEST_P(InvalidPlaylists, AreRejectedWithStatus250)
{
    write_playlist("bad.mdf", GetParam().playlist_text);
    ProgramResult result = run_tavrix(scratch, {"bad"});
    EXPECT_EQ(result.standard_output, reading_playlist);
    EXPECT_EQ(result.standard_error, GetParam().standard_error + closing_line);
    EXPECT_EQ(result.status, 250);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, InvalidPlaylists, ::testing::Values(
    InvalidCase{"empty", "",
                " GAMETITLE が設定されていません\n PATH が設定されていません\n DRIVER が設定されていません\n"},
    InvalidCase{"no_path_no_driver", "[states]\ngametitle=G\n[files]\nA.M\n",
                " PATH が設定されていません\n DRIVER が設定されていません\n"},
    InvalidCase{"empty_value", "[states]\ngametitle=\npath=A:\\\ndriver=D\n", " GAMETITLE が設定されていません\n"},
    InvalidCase{"songs_121", settings + songs("files", 121), " 曲数がＭＡＸを超えています\n"},
    InvalidCase{"numbers_121", settings + "[files]\nM.DAT\n" + songs("number", 121), " 曲数がＭＡＸを超えています\n"},
    InvalidCase{"songs_5000", settings + songs("files", 5000), " 曲数がＭＡＸを超えています\n"},
    InvalidCase{"range_30000", settings + "[files]\nM.DAT\n[number]\n1-30000\n1-30000\n", " 曲数がＭＡＸを超えています\n"},
    InvalidCase{"everything", "[files]\n" + songs("files", 200), " GAMETITLE が設定されていません\n PATH が設定されていません\n"
                " DRIVER が設定されていません\n 曲数がＭＡＸを超えています\n"}),
    [](const ::testing::TestParamInfo<InvalidCase>& test_info) { return std::string(test_info.param.name); });
// clang-format on

// Whether `text` is well-formed UTF-8 (what a Linux user's `less` shows as it is).
bool valid_utf8(const std::string& text)
{
    for (std::size_t index = 0; index < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[index]);
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0 || text.size() - index <= static_cast<std::size_t>(extra))
            return false;
        for (int follow = 1; follow <= extra; ++follow)
            if ((static_cast<unsigned char>(text[index + follow]) & 0xC0) != 0x80)
                return false;
        index += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The usage text sends the reader to README.DOC: it lies beside the program, readable on Linux,
// and covers what the usage text leaves out.
TEST(TavrixManual, ReadmeDocLiesBesideTheProgram)
{
    std::filesystem::path manual = std::filesystem::path(built::tavrix).parent_path() / "README.DOC";
    ASSERT_TRUE(std::filesystem::exists(manual)) << manual;
    std::string text = read_bytes(manual.string());
    EXPECT_TRUE(valid_utf8(text));
    EXPECT_EQ(text.find('\r'), std::string::npos) << "LF line ends, as Linux tools expect";
    for (const char* topic : {"[states]", "[files]", "[number]", "gametitle", "fade_time", "mp.cfg", "KIVRA=", "QUENDA",
                              "/T", "POWER", "250", "255", "ファイルが見つかりません"})
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
}

TEST_F(TavrixCommandLine, AbsoluteHostPathIsAPlaylistNotAnOption)
{
    ProgramResult result = run_tavrix(scratch, {scratch.file("list.mdf")});
    EXPECT_EQ(result.standard_output, reading_playlist);
    EXPECT_EQ(result.standard_error, config_missing);
    EXPECT_EQ(result.status, 255);

    result = run_tavrix(scratch, {scratch.file("list")});
    EXPECT_EQ(result.standard_output, reading_playlist) << "the extension is added to a host path too";
}

TEST_F(TavrixCommandLine, DotInTheDirectoryKeepsTheNameAsItIs)
{
    std::filesystem::create_directory(scratch.file("sub.d"));
    write_playlist("sub.d/list.mdf", valid_playlist);
    ProgramResult result = run_tavrix(scratch, {"sub.d/list"});
    EXPECT_EQ(result.standard_error, playlist_missing);
    EXPECT_EQ(result.status, 255);
}

TEST_F(TavrixCommandLine, HundredTwentySongsAreAccepted)
{
    write_playlist("full.mdf", settings + songs("files", 120));
    ProgramResult result = run_tavrix(scratch, {"full"});
    EXPECT_EQ(result.standard_error, config_missing);
    EXPECT_EQ(result.status, 255);
}

TEST_F(TavrixCommandLine, DamagedFilesEndWithAMessageNotACrash)
{
    std::mt19937 generator(20261220);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> damaged;
    std::string noise;
    for (int index = 0; index < 20000; ++index)
        noise += static_cast<char>(byte(generator));
    damaged.push_back(noise);
    damaged.push_back(settings + "[files]\n" + std::string(100000, 'X') + "\n[number]\n" + std::string(5000, '-') +
                      "\n");
    damaged.push_back(settings + "[files]\n" + std::string("\0\0\x81\n\xff\xfc[\x83", 8) + "\n[\n[number\n9-\n");
    for (const std::string& bytes : damaged) {
        write_bytes(scratch.file("damaged.mdf"), bytes);
        ProgramResult result = run_tavrix(scratch, {"damaged"});
        ASSERT_TRUE(result.finished);
        EXPECT_TRUE(result.status == 250 || result.status == 255) << result.status;
        EXPECT_EQ(result.standard_output, reading_playlist);
    }
}

TEST_F(TavrixCommandLine, ConfigurationIsReadAfterThePlaylist)
{
    write_bytes(scratch.file("mp.cfg"), "; nothing installed\r\n");
    ProgramResult result = run_tavrix(scratch, {"list"});
    EXPECT_EQ(result.standard_output.substr(0, reading_playlist.size() + reading_config.size()),
              reading_playlist + reading_config);
    // No driver is installed, so the start of the drivers ends the program.
    EXPECT_EQ(result.status, 255);
}

// Compiles ja_JP.SJIS into `directory` when glibc has no such locale installed; the LOCPATH to use, or "".
std::string shift_jis_locale_path(const ScratchDirectory& directory, const char* locale_name)
{
    locale_t installed = newlocale(LC_ALL_MASK, locale_name, static_cast<locale_t>(0));
    if (installed != static_cast<locale_t>(0)) {
        freelocale(installed);
        return "";
    }
    std::string locales = directory.file("locales");
    std::filesystem::create_directories(locales);
    std::string output = locales + "/" + locale_name;
    ProgramCall call;
    call.program = "/usr/bin/localedef";
    call.arguments = {"--no-archive", "-c", "-i", "ja_JP", "-f", "SHIFT_JIS", output};
    call.working_directory = directory.path();
    if (!file_exists(call.program))
        return "-";
    run_built_program(call);
    return file_exists(output + "/LC_CTYPE") ? locales : "-";
}

TEST_F(TavrixCommandLine, MessagesInAShiftJisLocale)
{
    const char* locale_name = "ja_JP.SJIS";
    std::string locale_path = shift_jis_locale_path(scratch, locale_name);
    if (locale_path == "-")
        GTEST_SKIP() << "no " << locale_name << " locale here, and localedef could not make one";
    std::vector<std::string> environment{std::string("LC_ALL=") + locale_name};
    if (!locale_path.empty())
        environment.push_back("LOCPATH=" + locale_path);
    ProgramResult result = run_tavrix(scratch, {"missing"}, environment);
    EXPECT_EQ(result.standard_error, shift_jis(playlist_missing));
    EXPECT_EQ(result.status, 255);
}

}
