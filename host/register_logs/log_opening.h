// Recognising a register log for the OPN family by its content: S98, VGM, or VGM packed as VGZ.
#pragma once
#include <memory>
#include <string>

#include "host/register_logs/register_log.h"

namespace register_logs {

// not_this_format: no S98, and no VGM using the YM2203 or YM2608 (another player may take it);
// damaged: such a log that cannot be played; too_large: unpacks beyond `largest_unpacked` bytes.
LogRead open_register_log(const std::string& bytes, size_t largest_unpacked);

}  // namespace register_logs
