// The controls of the panel; its texts are Shift-JIS, as the program's own.
#include "player/screen/panel_controls.h"

const std::array<PanelControl, panel_control_count> panel_controls = {{
    {"Random", LabelFont::ascii, {11, 8}, true, {13, 9}, {106, 116}, knob_row_y, cmd_random, no_digit},
    {"Prev", LabelFont::ascii, {61, 8}, true, {62, 9}, {498, 508}, knob_row_y, cmd_prev, no_digit},
    {"Next", LabelFont::ascii, {68, 8}, true, {69, 9}, {554, 564}, knob_row_y, cmd_next, no_digit},
    {"Repeat", LabelFont::ascii, {11, 11}, true, {13, 12}, {106, 116}, repeat_row_y, cmd_repeat, no_digit},
    {"STOP", LabelFont::ascii, {61, 12}, false, no_lamp, {476, 529}, player_keys_y, cmd_stop, no_digit},
    {"PLAY", LabelFont::ascii, {68, 12}, false, no_lamp, {532, 587}, player_keys_y, cmd_play, no_digit},
    {"POWER", LabelFont::ascii, {6, ten_key_row}, false, no_lamp, {44, 90}, ten_key_row_y, cmd_power, no_digit},
    {nullptr, LabelFont::full_width, {14, ten_key_row}, false, no_lamp, {100, 137}, ten_key_row_y, cmd_number, 1},
    {nullptr, LabelFont::full_width, {19, ten_key_row}, false, no_lamp, {141, 177}, ten_key_row_y, cmd_number, 2},
    {nullptr, LabelFont::full_width, {24, ten_key_row}, false, no_lamp, {181, 217}, ten_key_row_y, cmd_number, 3},
    {nullptr, LabelFont::full_width, {29, ten_key_row}, false, no_lamp, {221, 257}, ten_key_row_y, cmd_number, 4},
    {nullptr, LabelFont::full_width, {34, ten_key_row}, false, no_lamp, {261, 297}, ten_key_row_y, cmd_number, 5},
    {nullptr, LabelFont::full_width, {39, ten_key_row}, false, no_lamp, {301, 337}, ten_key_row_y, cmd_number, 6},
    {nullptr, LabelFont::full_width, {44, ten_key_row}, false, no_lamp, {341, 377}, ten_key_row_y, cmd_number, 7},
    {nullptr, LabelFont::full_width, {49, ten_key_row}, false, no_lamp, {381, 417}, ten_key_row_y, cmd_number, 8},
    {nullptr, LabelFont::full_width, {54, ten_key_row}, false, no_lamp, {421, 457}, ten_key_row_y, cmd_number, 9},
    {nullptr, LabelFont::full_width, {59, ten_key_row}, false, no_lamp, {461, 497}, ten_key_row_y, cmd_number, 0},
    {"＋", LabelFont::full_width, {64, ten_key_row}, false, no_lamp, {501, 537}, ten_key_row_y, cmd_tens, no_digit},
    {"ＣＬ", LabelFont::full_width, {68, ten_key_row}, false, no_lamp, {541, 577}, ten_key_row_y, cmd_clear, no_digit},
}};
