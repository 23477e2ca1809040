// The keyboard queue of console codes and the pointer the mouse driver reports.
#pragma once
#include <cstdint>

inline constexpr int key_queue_capacity = 256;
inline constexpr int pointer_width = 640;
inline constexpr int pointer_height = 400;

struct KeyQueue {
    std::uint8_t codes[key_queue_capacity] = {};
    int first = 0;
    int count = 0;
};

struct PointerButton {
    bool down = false;
    int press_count = 0;  // presses since the last press-information call for this button
    int last_press_x = 0;
    int last_press_y = 0;
};

struct Pointer {
    int x = 0;
    int y = 0;
    PointerButton left;
    PointerButton right;
    int x_minimum = 0;
    int x_maximum = pointer_width - 1;
    int y_minimum = 0;
    int y_maximum = pointer_height - 1;
    bool cursor_shown = false;
    std::uint16_t last_reported_state = 0;  // of the last function 5 call, to log only changes
};

// What the rules for a person's requests remember (machine/input/user_requests.h), in host time.
struct UserRequests {
    int stop_requests = 0;
    std::int64_t last_stop_key_us = 0;
    std::int64_t last_press_us = 0;
};

struct InputState {
    KeyQueue keys;
    Pointer pointer;
    UserRequests user;
    std::uint64_t events_delivered = 0;  // grows with every key or pointer event fed in
};
