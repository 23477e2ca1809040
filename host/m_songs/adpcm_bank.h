// A `.PPC` ADPCM bank as the driver's loader puts it into ADPCM-B memory.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "host/m_songs/sequencer.h"

namespace m_songs {

// nullopt when the bytes are no bank or are cut short.
std::optional<AdpcmBank> read_adpcm_bank(std::span<const uint8_t> file);

}  // namespace m_songs
