// The driver's wire: every message written by one side's function is what the other side reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/music_driver/driver_wire.h"

namespace {

// Paths as the runs find them: blanks, a leading digit, the escape mark itself.
// clang-format off
const std::vector<std::string> awkward_paths = {
    "1 song with blanks.mod",        "/music/8 bit/12 bars and a rest.s98", "/music/100% pure/a.mod",
    "/music/%20 is not a blank.vgm", "/music/two  blanks/ trailing .mod ",
};
// clang-format on

TEST(DriverWire, WordsSurviveALineWhateverTheyHold)
{
    const std::vector<std::string> words = {"plain", "with blanks", "100%",        "%20",          "%",
                                            "%4",    "line\nfeed",  "ends with %", "日本語の 曲名"};
    EXPECT_EQ(words_of_line(line_of_words(words)), words);
    EXPECT_EQ(line_of_words(words).find('\n'), std::string::npos);
}

TEST(DriverWire, InstallSettingsReachTheResidentPartAsGiven)
{
    const DriverRow& row = *driver_row_for("TOLMA.COM");
    const OwnerIdentity owner{4242, 1234567890123ULL};
    std::vector<DriverSettings> cases(7);
    cases[1].fade_length = 0;
    cases[2].fade_length = longest_fade_length;
    cases[2].volume_percent = 0;
    cases[3].loop = false;
    cases[3].interpolation_taps = 1;
    cases[4].board = SoundBoard::pc9801_26k;
    cases[5].board = SoundBoard::pc9801_86;
    cases[6].board = SoundBoard::pc9801_73;
    cases[6].volume_percent = 55;
    for (const DriverSettings& settings : cases) {
        std::optional<InstallSettings> read = read_install_arguments(install_arguments(row, settings, owner));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->row, &row);
        EXPECT_EQ(read->settings, settings);
        EXPECT_EQ(read->owner.pid, owner.pid);
        EXPECT_EQ(read->owner.start_time, owner.start_time);
    }
    EXPECT_FALSE(read_install_arguments({"TOLMA.COM", "12"}));
    EXPECT_FALSE(read_install_arguments({"NOTAROW.COM", "12", "34"}));
    EXPECT_FALSE(read_install_arguments({"TOLMA.COM", "12", "34", "/Q"}));
}

TEST(DriverWire, TheBoardIsChosenByAnOptionWordInAnyLetterCase)
{
    // clang-format off
    const std::pair<std::vector<std::string>, SoundBoard> cases[] = {
        {{}, SoundBoard::standard},          {{"/B26K"}, SoundBoard::pc9801_26k},
        {{"-b26k"}, SoundBoard::pc9801_26k}, {{"/b86", "/F2"}, SoundBoard::pc9801_86},
        {{"/B73"}, SoundBoard::pc9801_73},
    };
    // clang-format on
    for (const auto& [words, board] : cases) {
        DriverCommand command = read_driver_words(words);
        EXPECT_EQ(command.action, DriverAction::install) << (words.empty() ? "" : words[0]);
        EXPECT_EQ(command.settings.board, board) << (words.empty() ? "" : words[0]);
    }
    for (const char* word : {"/B", "/B98", "/B26", "/B86K"})
        EXPECT_EQ(read_driver_words({word}).action, DriverAction::bad_option) << word;
}

TEST(DriverWire, APlayRequestNamesTheSameFileAndNumber)
{
    for (const std::string& path : awkward_paths) {
        for (const std::string& number : {std::string(), std::string("2"), std::string("007"), std::string("/f")}) {
            DriverCommand read = read_request_line(play_request_line(path, number));
            EXPECT_EQ(read.action, DriverAction::play) << path;
            EXPECT_EQ(read.file_name, path);
            EXPECT_EQ(read.number_text, number);
        }
    }
    // Paths the driver's words would take for options are named another way, the same file.
    EXPECT_EQ(read_request_line(play_request_line("/SONG", "")).file_name, "/./SONG");
    EXPECT_EQ(read_request_line(play_request_line("-s", "")).file_name, "./-s");
}

TEST(DriverWire, FadeAndStopAreTheRunsOwnWords)
{
    EXPECT_EQ(read_request_line(fade_request_line()).action, DriverAction::fade);
    EXPECT_EQ(read_request_line(stop_request_line()).action, DriverAction::stop);
    EXPECT_EQ(read_driver_words({action_word(DriverAction::fade)}).action, DriverAction::fade);
    EXPECT_EQ(read_driver_words({action_word(DriverAction::stop)}).action, DriverAction::stop);
    EXPECT_EQ(read_driver_words({action_word(DriverAction::release)}).action, DriverAction::release);
    EXPECT_EQ(action_word(DriverAction::stop), "/s");
    for (const char* line : {"", "/r", "/F3", "/?", "/Q"})
        EXPECT_EQ(read_request_line(line).action, DriverAction::bad_option) << line;
}

TEST(DriverWire, TheReplyCarriesTheCodeAndTheNotices)
{
    // clang-format off
    const DriverReply replies[] = {
        {0, {}},
        {5, {}},
        {0, {"ボイスファイル VOICE.DAT が見つかりません", "PCM file BANK 2.PPC is damaged: 100% unused"}},
    };
    // clang-format on
    for (const DriverReply& reply : replies) {
        std::optional<DriverReply> read = read_reply_line(reply_line(reply));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, reply);
    }
    EXPECT_FALSE(read_reply_line(""));
    EXPECT_FALSE(read_reply_line("yes"));
    EXPECT_FALSE(read_reply_line("256"));
}

TEST(DriverWire, TheDecoderGetsTheSongAsTheResidentPartAskedForIt)
{
    std::vector<SongRequest> requests;
    for (const std::string& path : awkward_paths) {
        SongRequest request;
        request.host_path = path;
        requests.push_back(request);
    }
    requests[1].number_given = true;
    requests[1].music_number = 12;
    requests[2].loop = false;
    requests[2].interpolation_taps = 2;
    requests[3].board = SoundBoard::pc9801_26k;
    requests[3].number_given = true;
    requests[3].music_number = 0;
    requests[4].board = SoundBoard::pc9801_73;
    SongRequest on_86 = requests[0];
    on_86.board = SoundBoard::pc9801_86;
    requests.push_back(on_86);
    for (const SongRequest& request : requests) {
        std::optional<SongRequest> read = read_decoder_request_line(decoder_request_line(request));
        ASSERT_TRUE(read) << request.host_path;
        EXPECT_EQ(read->host_path, request.host_path);
        EXPECT_EQ(read->number_given, request.number_given);
        EXPECT_EQ(read->music_number, request.music_number);
        EXPECT_EQ(read->loop, request.loop);
        EXPECT_EQ(read->interpolation_taps, request.interpolation_taps);
        EXPECT_EQ(read->board, request.board);
    }
    EXPECT_FALSE(read_decoder_request_line(""));
    EXPECT_FALSE(read_decoder_request_line("/Q song.mod"));
}

TEST(DriverWire, TheSongReachesTheDecoderOnTheBoardTheDriverWasInstalledFor)
{
    const DriverRow& row = *driver_row_for("TOLMA.COM");
    for (SoundBoard board :
         {SoundBoard::standard, SoundBoard::pc9801_26k, SoundBoard::pc9801_86, SoundBoard::pc9801_73}) {
        DriverSettings settings;
        settings.board = board;
        settings.loop = board != SoundBoard::pc9801_86;
        settings.interpolation_taps = 2;
        std::optional<InstallSettings> installed = read_install_arguments(install_arguments(row, settings, {1, 2}));
        ASSERT_TRUE(installed);
        DriverCommand play = read_request_line(play_request_line(awkward_paths[0], "3"));
        std::optional<SongRequest> read = read_decoder_request_line(
            decoder_request_line(song_request_for(play, installed->settings)));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->board, board);
        EXPECT_EQ(read->loop, settings.loop);
        EXPECT_EQ(read->interpolation_taps, 2);
        EXPECT_EQ(read->host_path, awkward_paths[0]);
        EXPECT_TRUE(read->number_given);
        EXPECT_EQ(read->music_number, 3);
    }
}

TEST(DriverWire, TheDecodersStatusCarriesItsResultAndNotices)
{
    const std::vector<std::string> notices = {"voices VOICE.DAT not found", "ADPCM bank 1 BANK.PPC damaged",
                                              "PCM file 100% ADPCM.PPC is short", "two\nlines",
                                              "ボイスファイル VOICE.DAT が見つかりません"};
    for (SongOpenResult result : {SongOpenResult::ok, SongOpenResult::not_playable, SongOpenResult::number_out_of_range,
                                  SongOpenResult::not_enough_memory}) {
        DecoderStatus read = read_decoder_status(decoder_status_message(result, notices));
        EXPECT_EQ(read.result, result);
        EXPECT_EQ(read.notices, notices);
    }
    // Notices past one pipe write are left out; the message stays whole.
    std::vector<std::string> many(200, std::string(40, 'x') + " y");
    std::string message = decoder_status_message(SongOpenResult::ok, many);
    EXPECT_LE(message.size(), longest_decoder_status);
    DecoderStatus read = read_decoder_status(message);
    EXPECT_EQ(read.result, SongOpenResult::ok);
    EXPECT_GT(read.notices.size(), 50u);
    EXPECT_LT(read.notices.size(), many.size());
    EXPECT_EQ(read.notices.front(), many.front());
    for (const char* damaged : {"", "0", "9\n", "x\n"})
        EXPECT_EQ(read_decoder_status(damaged).result, SongOpenResult::not_playable) << damaged;
}

}  // namespace
