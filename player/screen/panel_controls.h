// The panel's controls: what each one shows and where a click takes it. The panel draws them from
// this table and the input hit-tests clicks against it.
#pragma once
#include <array>

#include "player/files/player_state.h"

struct PanelCell {
    int16 column;
    int16 row;
};

// Mouse coordinates on the 640 x 400 screen, both bounds inside.
struct PixelRange {
    int16 low;
    int16 high;
};

enum class LabelFont { ascii, full_width };

struct PanelControl {
    const char* label;  // nullptr: the keypad digit's full-width figure
    LabelFont font;
    PanelCell label_cell;
    bool lamp;  // a lamp (button_lamp, green) under the label, where it is clicked
    PanelCell lamp_cell;
    PixelRange click_x;
    PixelRange click_y;
    int16 code;
    int16 digit;  // keypad digit 0..9, or -1 for the other controls
};

inline constexpr int16 no_digit = -1;
inline constexpr PanelCell no_lamp = {0, 0};

// The rows of pixels each line of controls answers to.
inline constexpr PixelRange knob_row_y = {145, 157};     // Random, Prev, Next
inline constexpr PixelRange repeat_row_y = {193, 205};   // Repeat
inline constexpr PixelRange player_keys_y = {184, 214};  // STOP, PLAY
inline constexpr PixelRange ten_key_row_y = {280, 310};  // POWER and the ten keys

inline constexpr int16 ten_key_row = 18;
inline constexpr int16 ten_key_step = 5;  // columns from one ten key to the next

inline constexpr int panel_control_count = 19;
// A click takes the first control whose ranges hold it.
extern const std::array<PanelControl, panel_control_count> panel_controls;
