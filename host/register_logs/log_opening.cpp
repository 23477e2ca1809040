#include "host/register_logs/log_opening.h"

#include "host/register_logs/gzip_unpack.h"
#include "host/register_logs/s98_format.h"
#include "host/register_logs/vgm_format.h"

namespace register_logs {

namespace {

OpenedLog opened_from(ReadResult result, std::unique_ptr<LogFormat> format)
{
    OpenedLog opened;
    opened.result = result == ReadResult::ok        ? LogOpenResult::ok
                    : result == ReadResult::damaged ? LogOpenResult::damaged
                                                    : LogOpenResult::not_a_log;
    opened.format = std::move(format);
    return opened;
}

}  // namespace

OpenedLog open_register_log(const std::string& bytes, size_t largest_unpacked)
{
    if (bytes.compare(0, 3, "S98") == 0) {
        S98Read read = read_s98(bytes);
        return opened_from(read.result, std::move(read.format));
    }
    std::string unpacked;
    const std::string* vgm = &bytes;
    if (looks_gzip_packed(bytes)) {
        UnpackResult unpack = gzip_unpack(bytes, largest_unpacked, unpacked);
        if (unpack == UnpackResult::too_large) {
            // Too large for us, but perhaps not ours at all: only a VGM with our chips says so.
            std::string head;
            gzip_unpack(bytes, 0x100, head);
            return {read_vgm(head).result != ReadResult::not_this_format ? LogOpenResult::too_large
                                                                        : LogOpenResult::not_a_log,
                    nullptr};
        }
        if (unpack == UnpackResult::damaged) return {};
        vgm = &unpacked;
    }
    if (vgm->compare(0, 4, "Vgm ") != 0) return {};
    VgmRead read = read_vgm(vgm == &bytes ? bytes : std::move(unpacked));
    return opened_from(read.result, std::move(read.format));
}

}  // namespace register_logs
