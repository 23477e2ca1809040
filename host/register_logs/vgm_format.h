// VGM register logs (versions up to 1.71) that use the YM2203 or the YM2608.
#pragma once
#include <string>

#include "host/register_logs/log_bytes.h"
#include "host/register_logs/register_log.h"

namespace register_logs {

// Reads an unpacked VGM; files without either chip are not this format (another player takes them).
LogRead read_vgm(std::string bytes);

// The title and tags of the VGM tag at `offset` into `layout`: each name in English, else in Japanese.
void read_vgm_tag(const LogBytes& bytes, size_t offset, LogLayout& layout);

}  // namespace register_logs
