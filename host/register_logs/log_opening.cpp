#include "host/register_logs/log_opening.h"

#include "host/register_logs/gzip_unpack.h"
#include "host/register_logs/s98_format.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/vgm_format.h"
#include "host/register_logs/vgm_layout.h"

namespace register_logs {

LogRead open_register_log(const std::string& bytes, size_t largest_unpacked)
{
    if (bytes.compare(0, s98::magic_bytes, s98::magic) == 0)
        return read_s98(bytes);
    std::string unpacked;
    const std::string* log = &bytes;
    if (looks_gzip_packed(bytes)) {
        UnpackResult unpack = gzip_unpack(bytes, largest_unpacked, unpacked);
        if (unpack == UnpackResult::too_large) {
            // Too large for us, but perhaps not ours at all: only a VGM with our chips says so.
            std::string head;
            gzip_unpack(bytes, vgm::header_bytes, head);
            LogRead read;
            read.result = read_vgm(head).result != ReadResult::not_this_format ? ReadResult::too_large
                                                                               : ReadResult::not_this_format;
            return read;
        }
        if (unpack == UnpackResult::damaged)
            return {};
        log = &unpacked;
    }
    if (log->compare(0, vgm::magic_bytes, vgm::magic) != 0)
        return {};
    return read_vgm(log == &bytes ? bytes : std::move(unpacked));
}

}  // namespace register_logs
