// The decoder program's openers of the later formats: each loads their library on first use (from
// beside the program) and hands the song to it. Without the library no later format plays.
#include <climits>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "host/music_driver/later_formats.h"

namespace {

// The directory comes from the running program's own link, so the library is found whatever the
// working directory is.
std::string library_path()
{
    char own[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    // The link cannot be read: the bare name, having no slash, leaves dlopen to its own search
    // path.
    if (length <= 0)
        return later_formats_library_name;
    // readlink writes no terminating zero, so the string must be made from the returned length.
    std::string path(own, static_cast<size_t>(length));
    // Keeps everything up to and including the last slash: "/opt/player/decoder" has it at index
    // 11, so 12 characters, "/opt/player/", stay in front of the library's name.
    return path.substr(0, path.rfind('/') + 1) + later_formats_library_name;
}

const LaterSongFormats* later_formats()
{
    // A static initialiser runs once per process, so a failed load is remembered too and not tried
    // again for the next song. The library is never closed, since the table and the functions it
    // points to live inside it.
    static const LaterSongFormats* formats = [] {
        // RTLD_NOW resolves every function here, so a library with an unresolved one fails as a
        // whole at this point and not in the middle of a song.
        void* library = dlopen(library_path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return static_cast<const LaterSongFormats*>(nullptr);
        auto entry = reinterpret_cast<const LaterSongFormats* (*)()>(dlsym(library, later_formats_entry_name));
        return entry != nullptr ? entry() : nullptr;
    }();
    return formats;
}

}  // namespace

OpenedSong open_fm_music(const std::string& bytes, const SongRequest& request)
{
    // Null means the library or its entry could not be had; the caller then gets a default
    // OpenedSong, as in the three openers below.
    const LaterSongFormats* formats = later_formats();
    return formats != nullptr ? formats->fm(bytes, request) : OpenedSong{};
}

OpenedSong open_console_music(const std::string& bytes, const SongRequest& request)
{
    const LaterSongFormats* formats = later_formats();
    return formats != nullptr ? formats->console(bytes, request) : OpenedSong{};
}

OpenedSong open_opl_music(const std::string& bytes, const SongRequest& request)
{
    const LaterSongFormats* formats = later_formats();
    return formats != nullptr ? formats->opl(bytes, request) : OpenedSong{};
}

OpenedSong open_m_song(const std::string& bytes, const SongRequest& request)
{
    const LaterSongFormats* formats = later_formats();
    return formats != nullptr ? formats->m_song(bytes, request) : OpenedSong{};
}
