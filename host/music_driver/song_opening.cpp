// Reads a music file, unpacks it when it is gzip-packed, and offers its bytes to each decoder in
// turn. One limit holds for every format: the song's bytes, packed or unpacked, and what its
// decoder holds once it has opened them.
#include <fstream>
#include <malloc.h>
#include <new>
#include <sys/stat.h>

#include "host/music_driver/song_decoder.h"
#include "host/register_logs/gzip_unpack.h"

namespace {

// What a decoder may hold beyond the song itself: its own tables, buffers and state.
constexpr size_t decoder_working_bytes = 16L * 1024 * 1024;

bool read_whole_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), size);
    return static_cast<bool>(in) || size == 0;
}

size_t heap_in_use()
{
    struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

OpenedSong first_decoder_taking(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    using Opener = OpenedSong (*)(const std::string&, const SongRequest&);
    for (Opener opener : {open_tracker_module, open_fm_music, open_console_music, open_opl_music, open_m_song}) {
        song = opener(bytes, request);
        if (song.result != SongOpenResult::not_playable || song.claimed)
            return song;
    }
    return song;
}

OpenedSong failed(SongOpenResult result)
{
    OpenedSong song;
    song.result = result;
    return song;
}

}  // namespace

SongOpenResult read_song_bytes(const std::string& path, std::string& bytes)
{
    struct stat info { };
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return SongOpenResult::not_playable;
    if (info.st_size > largest_song_bytes)
        return SongOpenResult::not_enough_memory;
    if (!read_whole_file(path, bytes) || bytes.empty())
        return SongOpenResult::not_playable;
    if (!register_logs::looks_gzip_packed(bytes))
        return SongOpenResult::ok;
    std::string unpacked;
    register_logs::UnpackResult unpack = register_logs::gzip_unpack(bytes, largest_song_bytes, unpacked);
    if (unpack == register_logs::UnpackResult::too_large)
        return SongOpenResult::not_enough_memory;
    if (unpack == register_logs::UnpackResult::damaged)
        return SongOpenResult::not_playable;
    bytes = std::move(unpacked);
    return SongOpenResult::ok;
}

OpenedSong open_song(const SongRequest& request)
{
    OpenedSong song;
    try {
        size_t held_before = heap_in_use();
        {
            std::string bytes;
            SongOpenResult read = read_song_bytes(request.host_path, bytes);
            if (read != SongOpenResult::ok)
                return failed(read);
            song = first_decoder_taking(bytes, request);
        }
        size_t held = heap_in_use();
        if (song.decoder && held > held_before && held - held_before > largest_song_bytes + decoder_working_bytes)
            return failed(SongOpenResult::not_enough_memory);
    } catch (const std::bad_alloc&) {
        return failed(SongOpenResult::not_enough_memory);
    }
    return song;
}

void prepare_decoders()
{
    prepare_tracker_decoder();
}
