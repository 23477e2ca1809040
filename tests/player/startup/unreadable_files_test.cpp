// A playlist or mp.cfg that is no text to read (a FIFO, a device, a file past 4 MB) is refused
// with its reason and status 255, without being read or waited on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "machine/dos/text_encoding.h"
#include "tavrix_run.h"

namespace {

const std::string playlist_text = with_crlf("[states]\ngametitle=G\npath=A:\\MUSIC\ndriver=KIVRA.COM\n[files]\nA.M\n");
const std::string config_text = with_crlf("KIVRA=A:\\DRV\n");

enum class Target { playlist, config };

struct UnreadableCase {
    const char* what;
    Target target;
    void (*make)(const std::string& path, const std::string& text);
    std::string reason;  // after "ＭＤＦファイル" or "設定ファイル"; empty: the file is read
};

void make_fifo(const std::string& path, const std::string&)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

void link_to_zeros(const std::string& path, const std::string&)
{
    std::filesystem::create_symlink("/dev/zero", path);
}

void one_byte_too_long(const std::string& path, const std::string& text)
{
    write_bytes(path, after_comment_lines(text, longest_text_file + 1));
}

void just_long_enough(const std::string& path, const std::string& text)
{
    write_bytes(path, after_comment_lines(text, longest_text_file));
}

const std::string not_a_file = "が通常のファイルではありません\n";
const std::string too_large = "が大きすぎます（4MB まで）\n";

// clang-format off
const UnreadableCase unreadable_cases[] = {
    {"PlaylistIsAFifo", Target::playlist, make_fifo, not_a_file},
    {"PlaylistIsEndlessZeros", Target::playlist, link_to_zeros, not_a_file},
    {"PlaylistOneByteTooLong", Target::playlist, one_byte_too_long, too_large},
    {"PlaylistAtTheLimit", Target::playlist, just_long_enough, ""},
    {"ConfigIsAFifo", Target::config, make_fifo, not_a_file},
    {"ConfigIsEndlessZeros", Target::config, link_to_zeros, not_a_file},
    {"ConfigOneByteTooLong", Target::config, one_byte_too_long, too_large},
    {"ConfigAtTheLimit", Target::config, just_long_enough, ""},
};
// clang-format on

void PrintTo(const UnreadableCase& unreadable, std::ostream* stream)
{
    *stream << unreadable.what;
}

class UnreadableFile : public testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableFile, IsRefusedWithItsReasonAndNeverWaitedOn)
{
    const UnreadableCase& unreadable = GetParam();
    ScratchDirectory scratch;
    bool on_playlist = unreadable.target == Target::playlist;
    if (on_playlist) {
        unreadable.make(scratch.file("list.mdf"), playlist_text);
    } else {
        write_bytes(scratch.file("list.mdf"), playlist_text);
        unreadable.make(scratch.file("mp.cfg"), config_text);
    }
    ProgramResult result = run_tavrix(scratch, {"list"});

    ASSERT_TRUE(result.finished) << "tavrix waited on the file";
    EXPECT_EQ(result.status, 255);
    if (unreadable.reason.empty()) {
        // Read to its end: on to mp.cfg (missing here), or on to the drivers, which are not installed.
        EXPECT_EQ(result.standard_output, on_playlist ? reading_playlist : reading_playlist + reading_config);
        EXPECT_EQ(result.standard_error.find(on_playlist ? "ＭＤＦファイル" : "設定ファイル"), std::string::npos)
            << result.standard_error;
        return;
    }
    EXPECT_EQ(result.standard_output, on_playlist ? "" : reading_playlist);
    EXPECT_EQ(result.standard_error, (on_playlist ? "ＭＤＦファイル" : "設定ファイル") + unreadable.reason);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, testing::ValuesIn(unreadable_cases),
                         [](const testing::TestParamInfo<UnreadableCase>& test_info) {
                             return std::string(test_info.param.what);
                         });
// clang-format on

}
