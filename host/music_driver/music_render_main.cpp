// music-render FILE [NUMBER] -o OUT.wav [-t SECONDS] [-r RHYTHM.ROM|DRUM-FOLDER] [-b BOARD]: renders any file the
// music driver plays to a 48 kHz stereo 16-bit WAV, as fast as its decoder goes. The song is
// decoded by the driver's own decoder program, in a process of its own.
// music-render FILE [NUMBER] -o OUT.vgm|OUT.vgz|OUT.s98 [-b BOARD]: writes an FM song's register log instead.
// music-render FILE [NUMBER] -i [-b BOARD]: prints what is known of the song.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "host/music_driver/driver_results.h"
#include "host/music_driver/facts_render.h"
#include "host/music_driver/log_render.h"
#include "host/music_driver/pending_output.h"
#include "host/music_driver/render_command.h"
#include "host/music_driver/rhythm_drums.h"
#include "host/music_driver/song_decoder.h"
#include "host/music_driver/wav_render.h"
#include "machine/system/setting_names.h"

namespace {

SongRequest request_for(const RenderCommand& command)
{
    SongRequest request;
    request.host_path = command.input;
    request.number_given = command.number.has_value();
    request.music_number = command.number.value_or(0);
    request.loop = command.seconds.has_value();
    request.board = command.board;
    return request;
}

bool readable(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    RenderCommand command;
    if (!parse_render_command(argc, argv, command)) {
        print_render_usage();
        return status_usage;
    }
    remove_pending_output_on_signals();
    std::signal(SIGPIPE, SIG_IGN);  // a decoder gone before its request is a failed song, not our end
    if (!command.rhythm_rom.empty())
        setenv(setting_name::rhythm_rom, command.rhythm_rom.c_str(), 1);
    struct stat info { };
    if (stat(command.input.c_str(), &info) != 0) {
        std::fprintf(stderr, "music-render: %s: file not found\n", command.input.c_str());
        return result_file_not_found;
    }
    if (S_ISREG(info.st_mode) && !readable(command.input)) {
        std::fprintf(stderr, "music-render: %s: cannot be read (%s)\n", command.input.c_str(), std::strerror(errno));
        return result_not_playable;
    }
    if (command.facts)
        return print_song_facts(command, request_for(command));
    if (std::optional<LogKind> kind = log_kind_for(command.output))
        return render_log(command, request_for(command), *kind);
    return render_wav(command, request_for(command));
}
