// S98 register logs, versions 1, 2 and 3.
#pragma once
#include <memory>
#include <string>

#include "host/register_logs/log_bytes.h"
#include "host/register_logs/register_log.h"

namespace register_logs {

// Reads the header of `bytes`; the format keeps the bytes.
LogRead read_s98(std::string bytes);

// The title and tags of an S98 title or tag block at `offset` into `layout` (UTF-8).
void read_s98_tag(const LogBytes& bytes, size_t offset, bool tagged, LogLayout& layout);

}  // namespace register_logs
