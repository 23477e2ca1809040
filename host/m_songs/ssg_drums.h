// The SSG drums of the rhythm part, as SSG effects: our own sounds, since the driver's are not
// in its published documents.
#pragma once
#include <cstdint>

namespace m_songs {

constexpr int ssg_drum_count = 11;
constexpr uint8_t ssg_drum_priority = 1;

// One step: timer-A ticks (FFh ends), tone period (2), noise period, mixer (bit 0 no tone,
// bit 3 no noise), volume, envelope period (2), envelope shape, tone sweep (signed), noise
// sweep (high nibble signed step, low nibble ticks between steps).
constexpr int ssg_effect_step_bytes = 11;

// The steps of drum `number` (0 bass drum ... 10 ride cymbal), or nullptr past them.
const uint8_t* ssg_drum_steps(int number);

}  // namespace m_songs
