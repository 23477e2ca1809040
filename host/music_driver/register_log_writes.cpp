// The FM formats' opener for register logs: S98, and VGM/VGZ files that use the YM2203 or YM2608.
#include "host/music_driver/song_writes.h"
#include "host/register_logs/log_opening.h"
#include "host/register_logs/log_player.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/vgm_layout.h"

namespace {

// "S98 version 3", "VGM 1.71": the format as its header names it.
std::string format_name(const std::string& bytes)
{
    namespace s98 = register_logs::s98;
    namespace vgm = register_logs::vgm;
    if (bytes.compare(0, s98::magic_bytes, s98::magic) == 0)
        return std::string("S98 version ") + bytes[s98::version_field];
    if (bytes.size() < vgm::version_field + 2)
        return "VGM";
    auto digit = [&](size_t at, int shift) {
        return static_cast<char>('0' + ((static_cast<unsigned char>(bytes[at]) >> shift) & 0x0F));
    };
    return std::string("VGM ") + digit(vgm::version_field + 1, 0) + "." + digit(vgm::version_field, 4) +
           digit(vgm::version_field, 0);
}

}  // namespace

OpenedWrites open_register_log_writes(const std::string& bytes, const SongRequest& request)
{
    OpenedWrites opened;
    register_logs::LogRead log = register_logs::open_register_log(bytes, largest_song_bytes);
    switch (log.result) {
    case register_logs::ReadResult::ok:
        break;
    case register_logs::ReadResult::too_large:
        opened.result = SongOpenResult::not_enough_memory;
        return opened;
    case register_logs::ReadResult::not_this_format:
        return opened;
    case register_logs::ReadResult::damaged:
        opened.claimed = true;
        return opened;
    }
    opened.claimed = true;
    // A log holds one song: number 1.
    if (track_index_for(request, 1) < 0) {
        opened.result = SongOpenResult::number_out_of_range;
        return opened;
    }
    opened.format = format_name(bytes);
    opened.writes = std::make_unique<register_logs::LogPlayer>(std::move(log.format), request.loop);
    opened.result = SongOpenResult::ok;
    return opened;
}
