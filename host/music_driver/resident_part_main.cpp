// The resident program: control socket, audio output, owner watch and the ending signals.
// The install run starts it detached, with the row name, fade seconds, volume, loop flag and
// the owner's pid and start time as its arguments, and reads its answer from the ready pipe.
#include "host/music_driver/resident_driver.h"

#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "host/music_driver/audio_output.h"
#include "host/music_driver/background_start.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/control_channel.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/playback.h"
#include "host/common/resident_registry.h"
#include "host/music_driver/resident_release.h"
#include "host/music_driver/song_decoder.h"

namespace {

constexpr int watch_interval_milliseconds = 1000;
constexpr int argument_count = 6;

struct ResidentDriver {
    const DriverRow* row = nullptr;
    DriverSettings settings;
    OwnerIdentity owner;
    std::string socket_path;
    int listening = -1;
    int ending_signals = -1;
    Playback playback;
};

int answer_play(ResidentDriver& driver, std::istringstream& words)
{
    SongRequest request;
    int number_given = 0;
    words >> number_given >> request.music_number;
    words.get();  // the blank before the path, which may itself hold blanks
    std::getline(words, request.host_path);
    request.number_given = number_given == 1;
    request.loop = driver.settings.loop;
    OpenedSong song = open_song(request);
    switch (song.result) {
    case SongOpenResult::ok: break;
    case SongOpenResult::not_playable: return result_not_playable;
    case SongOpenResult::number_out_of_range: return result_number_out_of_range;
    case SongOpenResult::not_enough_memory: return result_not_enough_memory;
    }
    std::unique_ptr<SongDecoder> previous = playback_start(driver.playback, std::move(song.decoder));
    return result_success;
}

int answer_request(ResidentDriver& driver, const std::string& request)
{
    std::istringstream words(request);
    std::string verb;
    words >> verb;
    if (verb == "play") return answer_play(driver, words);
    if (verb == "fade") {
        playback_fade(driver.playback, static_cast<long>(driver.settings.fade_seconds) * output_sample_rate);
        return result_success;
    }
    if (verb == "stop") {
        std::unique_ptr<SongDecoder> previous = playback_stop(driver.playback);
        return result_success;
    }
    return result_bad_option;
}

void serve_connection(ResidentDriver& driver)
{
    int connection = ::accept4(driver.listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    std::string request;
    if (read_control_request(connection, request)) send_control_reply(connection, answer_request(driver, request));
    ::close(connection);
}

// Still ours to serve: the owner lives and nobody released the block behind our back.
bool still_wanted(const ResidentDriver& driver)
{
    return owner_alive(driver.owner) && find_live_block(driver.row->executable) == getpid();
}

int settle(void* context)
{
    auto& driver = *static_cast<ResidentDriver*>(context);
    driver.ending_signals = ending_signal_descriptor();  // before SDL starts its threads
    driver.listening = open_control_socket(driver.socket_path);
    if (driver.listening < 0) return resident_no_socket;
    driver.playback.volume_percent = driver.settings.volume_percent;
    AudioOpenResult audio = open_audio_output(driver.playback);
    if (audio == AudioOpenResult::failed) return resident_no_audio;
    if (!register_own_block(driver.row->executable, driver.row->resident_paragraphs, "")) {
        close_audio_output();
        ::unlink(driver.socket_path.c_str());
        return resident_no_block;
    }
    return audio == AudioOpenResult::opened ? resident_ready : resident_ready_silent;
}

void live(void* context)
{
    auto& driver = *static_cast<ResidentDriver*>(context);
    time_t last_watch = time(nullptr);
    for (;;) {
        pollfd waiting[2] = {{driver.listening, POLLIN, 0}, {driver.ending_signals, POLLIN, 0}};
        int ready = ::poll(waiting, 2, watch_interval_milliseconds);
        if (ready > 0 && (waiting[1].revents & POLLIN)) break;
        if (ready > 0 && (waiting[0].revents & POLLIN)) serve_connection(driver);
        time_t now = time(nullptr);
        if (ready == 0 || now != last_watch) {
            last_watch = now;
            if (!still_wanted(driver)) break;
        }
    }
    playback_stop(driver.playback);
    close_audio_output();
    ::close(driver.listening);
    ::unlink(driver.socket_path.c_str());
    release_block_of(getpid());
}

}  // namespace

int main(int argc, char* argv[])
{
    static ResidentDriver driver;
    driver.row = argc == argument_count ? driver_row_for(argv[0]) : nullptr;
    if (driver.row == nullptr) {
        send_background_answer(resident_no_program);
        return 1;
    }
    driver.settings.fade_seconds = std::atoi(argv[1]);
    driver.settings.volume_percent = std::atoi(argv[2]);
    driver.settings.loop = std::atoi(argv[3]) != 0;
    driver.owner.pid = static_cast<pid_t>(std::atol(argv[4]));
    driver.owner.start_time = std::strtoull(argv[5], nullptr, 10);
    driver.socket_path = control_socket_path(driver.row->executable);
    int result = settle(&driver);
    send_background_answer(result);
    if (result <= resident_ready_silent) live(&driver);
    return 0;
}
