// Filling a YM2608's ADPCM-B memory through its registers (the way S98 logs record uploads),
// leaving the registers as the song last set them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The memory's start address counts in units of this many bytes (the 8-bit memory's).
constexpr size_t adpcm_upload_alignment = 32;

// What the song last wrote to the ADPCM-B registers (port 1, 00h-10h); the chip's own values
// before it wrote any.
class AdpcmRegisters {
public:
    AdpcmRegisters();
    void note(uint8_t address, uint8_t data);
    uint8_t value(uint8_t address) const { return values_[address]; }

private:
    uint8_t values_[0x11];
};

struct AdpcmWrite {
    uint8_t address;
    uint8_t data;
};

// The port-1 writes that put `bytes` at `offset` (a multiple of the alignment) and then give the
// registers back the song's values; a sound the ADPCM-B plays at that moment stops.
std::vector<AdpcmWrite> adpcm_upload_writes(const AdpcmRegisters& song, size_t offset, std::span<const uint8_t> bytes);
