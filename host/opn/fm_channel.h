// One FM channel: four operators joined by one of eight algorithms, with feedback on the first.
#pragma once
#include <array>
#include <cstdint>

#include "host/opn/fm_operator.h"

namespace opn {

constexpr int operators_per_channel = 4;

struct Channel {
    // Operators 1-4 in the algorithms' numbering (registers lay them out as 1, 3, 2, 4).
    std::array<Operator, operators_per_channel> operators;
    uint16_t f_number = 0;
    uint8_t block = 0;
    uint8_t frequency_latch = 0;  // F-number high bits and block, taken on the low write
    uint8_t algorithm = 0;
    uint8_t feedback = 0;
    std::array<int32_t, 2> feedback_history{};  // operator 1's last two outputs
    bool left = true;
    bool right = true;
    uint8_t am_sensitivity = 0;
    uint8_t pm_sensitivity = 0;
};

// Operators that reach the output in each algorithm (bit n for operator n + 1).
constexpr std::array<uint8_t, 8> algorithm_carriers = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};

// The channel's next sample: its carriers summed.
int32_t channel_output(Channel& channel, const Tables& t);

// True when no operator can sound: every carrier released to silence.
bool channel_silent(const Channel& channel);

}  // namespace opn
