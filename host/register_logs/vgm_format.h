// VGM register logs (versions up to 1.71) that use the YM2203 or the YM2608.
#pragma once
#include <string>

#include "host/register_logs/s98_format.h"

namespace register_logs {

struct VgmRead {
    ReadResult result = ReadResult::not_this_format;
    std::unique_ptr<LogFormat> format;
};

// Reads an unpacked VGM; files without either chip are not this format (another player takes them).
VgmRead read_vgm(std::string bytes);

// The track title of the VGM tag at `offset`, or empty.
std::string vgm_title(const LogBytes& bytes, size_t offset);

}  // namespace register_logs
