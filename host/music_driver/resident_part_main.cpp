// The resident program: control socket, audio output, owner watch and the ending signals.
// The install run starts it detached, with its install arguments (the row, the owner and the
// settings), and reads its answer from the ready pipe.
#include "host/music_driver/resident_driver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/audio_output.h"
#include "host/music_driver/background_start.h"
#include "host/music_driver/code_pages.h"
#include "host/music_driver/control_channel.h"
#include "host/music_driver/driver_wire.h"
#include "host/music_driver/monotonic_clock.h"
#include "host/music_driver/resident_release.h"
#include "host/music_driver/resident_state.h"
#include "host/music_driver/resident_watch.h"

namespace {

// Longest sleep the loop computes from a deadline; beyond that only the watch limits it.
constexpr double max_sleep_seconds = 3600;

// Still ours to serve: the owner lives and nobody released the block behind our back.
bool still_wanted(const ResidentDriver& driver)
{
    return owner_alive(driver.owner) && find_live_block(driver.row->executable) == getpid();
}

int settle(ResidentDriver& driver)
{
    driver.ending_signals = ending_signal_descriptor();  // before SDL starts its threads
    driver.program_directory = own_program_directory();
    driver.playback.ended_signal = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    driver.server.listening = open_control_socket(driver.socket_path);
    if (driver.server.listening < 0 || driver.playback.ended_signal < 0)
        return resident_no_socket;
    fcntl(driver.server.listening, F_SETFL, fcntl(driver.server.listening, F_GETFL) | O_NONBLOCK);
    driver.playback.volume_percent = driver.settings.volume_percent;
    AudioOpenResult audio = prepare_audio_output(driver.playback);
    if (audio == AudioOpenResult::failed)
        return resident_no_audio;
    if (!register_own_block(driver.row->executable, driver.row->resident_paragraphs, "")) {
        close_audio_output();
        ::unlink(driver.socket_path.c_str());
        return resident_no_block;
    }
    start_spare_decoder(driver);
    return audio == AudioOpenResult::opened ? resident_ready : resident_ready_silent;
}

// How long the loop may sleep: until the next deadline, and no longer than the watch allows.
int poll_timeout(const ResidentDriver& driver, const ResidentWatch& watch)
{
    double next = next_caller_deadline(driver.server);
    if (driver.pending.song)
        next = std::min(next, driver.pending.deadline);
    if (driver.close_deadline != 0)
        next = std::min(next, driver.close_deadline);
    double wait = next - monotonic_seconds();
    int watch_limit = watch.timeout_milliseconds();
    if (watch_limit >= 0 && wait >= watch_limit / 1000.0)
        return watch_limit;
    if (wait > max_sleep_seconds)
        return watch_limit;
    return wait <= 0 ? 0 : static_cast<int>(wait * 1000) + 1;
}

void live(ResidentDriver& driver)
{
    ResidentWatch watch(driver.owner);
    release_code_pages();  // the start is over
    for (;;) {
        std::vector<pollfd> polls = {{driver.ending_signals, POLLIN, 0},
                                     {driver.playback.ended_signal, POLLIN, 0},
                                     {driver.pending.song ? driver.pending.song->decoder.status : -1, POLLIN, 0}};
        std::vector<int> running = playback_running_decoders(driver.playback);
        for (int status : running)
            polls.push_back({status, POLLIN, 0});
        size_t control_first = polls.size();
        add_control_polls(driver.server, polls);
        size_t watch_first = polls.size();
        watch.add_polls(polls);
        int ready = ::poll(polls.data(), polls.size(), poll_timeout(driver, watch));
        if (ready > 0 && (polls[0].revents & POLLIN))
            break;
        if (ready > 0 && (polls[1].revents & POLLIN)) {
            end_finished_songs(driver);
            start_spare_decoder(driver);  // a song that ended by itself: the next may come at any time
        }
        for (size_t index = 0; index < running.size(); ++index) {
            if (polls[3 + index].revents != 0)
                note_decoder_exit(driver, running[index]);
        }
        if (ready >= 0)
            serve_control_polls(driver.server, polls, control_first);
        bool was_pending = driver.pending.song != nullptr;
        settle_pending_play(driver, ready > 0 && polls[2].revents != 0);
        if (was_pending && !driver.pending.song)
            release_code_pages();  // a song's start is over
        carry_out_requests(driver);
        close_device_once_heard(driver);
        if (ready >= 0 && watch.time_to_look(polls, watch_first) && (watch.owner_ended() || !still_wanted(driver)))
            break;
    }
    end_all_songs(driver);
    close_audio_output();
    close_control_server(driver.server);
    ::unlink(driver.socket_path.c_str());
    release_block_of(getpid());
}

}  // namespace

int main(int argc, char* argv[])
{
    static ResidentDriver driver;
    std::optional<InstallSettings> install = read_install_arguments({argv, argv + argc});
    if (!install) {
        send_background_answer(resident_no_program);
        return 1;
    }
    driver.row = install->row;
    driver.settings = install->settings;
    driver.owner = install->owner;
    driver.socket_path = control_socket_path(driver.row->executable);
    int result = settle(driver);
    send_background_answer(result);
    if (result <= resident_ready_silent)
        live(driver);
    return 0;
}
