// Reads a music file and offers its bytes to each decoder in turn.
#include <fstream>
#include <new>
#include <sys/stat.h>

#include "host/music_driver/song_decoder.h"

static bool read_whole_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), size);
    return static_cast<bool>(in) || size == 0;
}

OpenedSong open_song(const SongRequest& request)
{
    OpenedSong song;
    struct stat info {};
    if (stat(request.host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return song;
    if (info.st_size > largest_song_bytes) {
        song.result = SongOpenResult::not_enough_memory;
        return song;
    }
    try {
        std::string bytes;
        if (!read_whole_file(request.host_path, bytes) || bytes.empty()) return song;
        using Opener = OpenedSong (*)(const std::string&, const SongRequest&);
        for (Opener opener : {open_tracker_module, open_register_log_music, open_console_music, open_opl_music}) {
            song = opener(bytes, request);
            if (song.result != SongOpenResult::not_playable || song.claimed) return song;
        }
    } catch (const std::bad_alloc&) {
        song = OpenedSong{};
        song.result = SongOpenResult::not_enough_memory;
    }
    return song;
}

void prepare_decoders()
{
    prepare_tracker_decoder();
}
