// A template playlist filled by the built quenda is read back by the player's reader.
#include <gtest/gtest.h>

#include <string>

#include "player/files/playlist_reader.h"
#include "reader_fixture.h"
#include "tests/support/built_paths.h"
#include "tests/support/program_run.h"

namespace {

using QuendaRoundTrip = ReaderTest;

void run_quenda_in(const ScratchDirectory& directory, const std::string& keys)
{
    ProgramCall call;
    call.program = built::quenda;
    call.arguments = {"*.it", "list"};
    call.standard_input = keys;
    call.working_directory = directory.path();
    call.environment = headless_run_settings;
    ProgramResult result = run_built_program(call);
    ASSERT_EQ(result.status, 0) << result.standard_error;
}

TEST_F(QuendaRoundTrip, FilledFilesSectionIsReadBack)
{
    for (const char* name : {"stage1.it", "Opening.it", "ending.IT", "notes.txt"})
        write_bytes(scratch.file(name), "music");
    write_playlist("; template\n[states]\ngametitle=某ゲーム\npath=A:\\MUSIC\ndriver=KIVRA.COM\n[files]\n");

    for (const char* keys : {"\n", "n"}) {
        std::string template_bytes = read_bytes(scratch.file("list.mdf"));
        run_quenda_in(scratch, keys);
        read_playlist(scratch.file("list.mdf").c_str());
        ASSERT_EQ(playlist.song_count, 3) << "answer " << keys;
        EXPECT_STREQ(playlist.entries[1].file_name, "ENDING.IT");
        EXPECT_STREQ(playlist.entries[2].file_name, "OPENING.IT");
        EXPECT_STREQ(playlist.entries[3].file_name, "STAGE1.IT");
        for (int song = 1; song <= 3; ++song)
            EXPECT_STREQ(playlist.entries[song].title, "");
        write_bytes(scratch.file("list.mdf"), template_bytes);
    }
}

// The template the demo ships, filled by quenda as the manual shows, is a playlist the player takes.
TEST_F(QuendaRoundTrip, ShippedTemplateIsFilledAndRead)
{
    write_bytes(scratch.file("list.mdf"), read_bytes(std::string(built::demo_directory) + "/playlists/TEMPLATE.MDF"));
    for (const char* name : {"Morning.it", "forest.it"})
        write_bytes(scratch.file(name), "music");
    run_quenda_in(scratch, "\n");
    read_playlist(scratch.file("list.mdf").c_str());
    EXPECT_STRNE(play_settings.game_title, "");
    EXPECT_STREQ(play_settings.music_dir, "M:\\");
    EXPECT_STREQ(play_settings.driver_name, "KIVRA.COM");
    ASSERT_EQ(playlist.song_count, 2);
    EXPECT_STREQ(playlist.entries[1].file_name, "FOREST.IT");
    EXPECT_STREQ(playlist.entries[2].file_name, "MORNING.IT");
    EXPECT_EQ(play_settings.time_minutes, 3);
    EXPECT_EQ(play_settings.fade_time, 3);
}

}
