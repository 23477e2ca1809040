#include "host/music_driver/song_description.h"

#include <fstream>
#include <new>

#include "host/register_logs/gzip_unpack.h"

namespace {

bool file_is_packed(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(2, '\0');
    in.read(head.data(), 2);
    return in && register_logs::looks_gzip_packed(head);
}

bool valid_utf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x06 ? 2
                        : (lead >> 4) == 0x0E ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string as_utf8(const std::string& text)
{
    if (valid_utf8(text))
        return text;
    std::string utf8;
    for (unsigned char letter : text) {
        if (letter < 0x80) {
            utf8.push_back(static_cast<char>(letter));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | letter >> 6));
            utf8.push_back(static_cast<char>(0x80 | (letter & 0x3F)));
        }
    }
    return utf8;
}

DescribedSong describe_song(const SongRequest& request)
{
    DescribedSong described;
    try {
        std::string bytes;
        described.result = read_song_bytes(request.host_path, bytes);
        if (described.result != SongOpenResult::ok)
            return described;
        using Describer = DescribedSong (*)(const std::string&, const SongRequest&);
        for (Describer describe : {describe_tracker_module, describe_fm_song, describe_console_music,
                                   describe_opl_music, describe_compiled_song}) {
            described = describe(bytes, request);
            if (described.result != SongOpenResult::not_playable || described.claimed)
                break;
        }
    } catch (const std::bad_alloc&) {
        described = DescribedSong{};
        described.result = SongOpenResult::not_enough_memory;
    }
    if (described.result == SongOpenResult::ok && file_is_packed(request.host_path))
        described.facts.format += ", gzip-packed";
    return described;
}
