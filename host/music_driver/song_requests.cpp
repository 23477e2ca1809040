// The resident part's requests: play (through a decoder process), fade and stop.
#include <algorithm>
#include <unistd.h>

#include "host/music_driver/audio_output.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/driver_wire.h"
#include "host/music_driver/monotonic_clock.h"
#include "host/music_driver/resident_state.h"

namespace {

// The fade of "/F<n>" is heard to its end n × 0.4 s after the request: within the player's wait
// for a fade time of n, n fade units of 57 retrace edges (about 0.505 s each).
constexpr long frames_per_fade_length = output_sample_rate * 2 / 5;

// Frames to fade over so that the fade, heard after the output's own delay, ends in time; a
// quarter of the length at least, however long the delay.
long fade_frames_for(int fade_length)
{
    long heard = fade_length * frames_per_fade_length;
    return std::max(1L, heard - std::min(heard * 3 / 4, output_delay_frames()));
}

void answer(ResidentDriver& driver, int caller, int code, const std::vector<std::string>& notices = {})
{
    answer_caller(driver.server, caller, reply_line({code, notices}));
}

bool start_play(ResidentDriver& driver, int caller, const DriverCommand& command)
{
    SongRequest request = song_request_for(command, driver.settings);
    auto song = std::make_unique<PlayingSong>();
    song->decoder = driver.spare;
    driver.spare = DecoderProcess{};
    if (!send_song_request(song->decoder, request)) {
        // The spare has gone (or there was none): one started now takes the song.
        end_decoder(song->decoder);
        if (!start_decoder(driver.program_directory.c_str(), song->decoder) ||
            !send_song_request(song->decoder, request)) {
            end_decoder(song->decoder);
            answer(driver, caller, result_not_enough_memory);
            return false;
        }
    }
    driver.pending = PendingPlay{caller, std::move(song), monotonic_seconds() + open_time_seconds};
    return true;
}

// Time left for the last sound to be heard when the device's close is decided.
constexpr double close_margin_seconds = 0.02;

void close_device_when_idle(ResidentDriver& driver)
{
    bool idle = false;
    std::vector<std::unique_ptr<PlayingSong>> ended = playback_take_ended(driver.playback, idle);
    for (auto& song : ended)
        end_decoder(song->decoder);
    // Closing at once would drop what the device still holds: a fade's last part, a stop's ramp.
    if (idle && !driver.pending.song && driver.close_deadline == 0)
        driver.close_deadline = monotonic_seconds() + output_queued_seconds() + close_margin_seconds;
}

}  // namespace

void carry_out_requests(ResidentDriver& driver)
{
    int caller = -1;
    std::string line;
    while (!driver.pending.song && next_request(driver.server, caller, line)) {
        DriverCommand command = read_request_line(line);
        switch (command.action) {
        case DriverAction::play:
            start_play(driver, caller, command);
            break;
        case DriverAction::fade:
            playback_fade(driver.playback, fade_frames_for(driver.settings.fade_length));
            answer(driver, caller, result_success);
            start_spare_decoder(driver);
            break;
        case DriverAction::stop:
            playback_stop(driver.playback);
            answer(driver, caller, result_success);
            start_spare_decoder(driver);
            break;
        default:
            answer(driver, caller, result_bad_option);
            break;
        }
    }
}

void settle_pending_play(ResidentDriver& driver, bool status_ready)
{
    PendingPlay& pending = driver.pending;
    if (!pending.song)
        return;
    char message[longest_decoder_status];
    ssize_t got = 0;
    if (status_ready)
        got = ::read(pending.song->decoder.status, message, sizeof message);
    if (got <= 0 && status_ready == false && monotonic_seconds() < pending.deadline)
        return;
    // The decoder writes its status in one piece, so one read takes all of it.
    DecoderStatus status = read_decoder_status(got > 0 ? std::string(message, static_cast<size_t>(got)) : "");
    int code = result_for_song(status.result);
    if (code == result_success) {
        // A device about to close holds only silence or the end of a stopped song: a new
        // stream is heard at once, not after what that one still holds.
        if (driver.close_deadline != 0)
            close_audio_device();
        driver.close_deadline = 0;
        playback_start(driver.playback, std::move(pending.song));
        open_audio_device();  // its first request finds the song there
    } else {
        end_decoder(pending.song->decoder);
        pending.song.reset();
    }
    answer(driver, pending.caller, code, status.notices);
    pending = PendingPlay{};
    close_device_when_idle(driver);
    start_spare_decoder(driver);
    carry_out_requests(driver);
}

void end_finished_songs(ResidentDriver& driver)
{
    std::uint64_t count = 0;
    ssize_t got = ::read(driver.playback.ended_signal, &count, sizeof count);
    (void)got;
    close_device_when_idle(driver);
}

void close_device_once_heard(ResidentDriver& driver)
{
    if (driver.close_deadline == 0 || monotonic_seconds() < driver.close_deadline)
        return;
    driver.close_deadline = 0;
    close_audio_device();
}

void note_decoder_exit(ResidentDriver& driver, int status)
{
    char byte;
    if (::read(status, &byte, 1) > 0)
        return;  // a stray byte; its end shows next time
    playback_decoder_gone(driver.playback, status);
}

void start_spare_decoder(ResidentDriver& driver)
{
    if (driver.spare.pid > 0 && !decoder_exited(driver.spare))
        return;
    end_decoder(driver.spare);
    if (!playback_next_song_likely(driver.playback))
        return;
    if (!start_decoder(driver.program_directory.c_str(), driver.spare))
        end_decoder(driver.spare);
}

void end_all_songs(ResidentDriver& driver)
{
    end_decoder(driver.spare);
    if (driver.pending.song) {
        end_decoder(driver.pending.song->decoder);
        driver.pending = PendingPlay{};
    }
    close_audio_device();
    std::vector<std::unique_ptr<PlayingSong>> left;
    {
        std::lock_guard<std::mutex> guard(driver.playback.lock);
        for (auto* song : {&driver.playback.song, &driver.playback.leaving}) {
            if (*song)
                left.push_back(std::move(*song));
        }
        for (auto& song : driver.playback.ended)
            left.push_back(std::move(song));
        driver.playback.ended.clear();
    }
    for (auto& song : left)
        end_decoder(song->decoder);
}
