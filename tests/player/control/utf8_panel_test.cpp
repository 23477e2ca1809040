// A playlist written in UTF-8 shows the panel its Shift-JIS twin shows, through the real tavrix.
#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "player_setup.h"
#include "tests/support/snapshot_reader.h"

namespace {

std::string as_shift_jis(const std::string& utf8)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    std::string input = utf8;
    std::string output(input.size() * 2 + 1, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    output.resize(output.size() - out_left);
    return output;
}

// The snapshot file of the panel while the first song plays.
std::string panel_of(const std::string& playlist_bytes)
{
    PlayerSandbox sandbox;
    install_doubles(sandbox, Installation{});
    std::filesystem::path playlist = sandbox.write_playlist(playlist_bytes);
    std::filesystem::path scenario = sandbox.root / "play.scenario";
    sandbox.write_file(scenario, "start 2026-12-20 09:00:00\nat 3 key Up\nat 6 snapshot panel\nat 8 key Esc\n");
    sandbox.scenario = scenario.string();
    ProgramResult run = sandbox.run_player({playlist.filename().string()});
    EXPECT_EQ(run.status, 0) << run.standard_error;
    std::ifstream file(sandbox.root / "panel.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Utf8Panel, ShowsThePanelOfItsShiftJisTwin)
{
    const std::string text = "[states]\r\ngametitle = 某ゲーム音楽集\r\npath = " + std::string(music_dir) +
                             "\r\ndriver = KIVRA.COM\r\n[files]\r\nSONG1.M : Stage 12 - 森の中のテーマ\r\n"
                             "SONG2.M : エンディング\r\n";
    const std::string twin = panel_of(as_shift_jis(text));
    std::optional<Snapshot> shown = parse_snapshot(twin);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->rows[7].find("某ゲーム音楽集"), std::string::npos) << shown->rows[7];
    EXPECT_NE(shown->rows[9].find("Stage 12 - 森の中の"), std::string::npos) << shown->rows[9];
    EXPECT_NE(shown->rows[10].find("テーマ"), std::string::npos) << shown->rows[10];
    EXPECT_EQ(panel_of(text), twin);
    EXPECT_EQ(panel_of("\xEF\xBB\xBF" + text), twin);
}

}
