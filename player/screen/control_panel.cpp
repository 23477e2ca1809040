// The fixed part of the panel: frames, buttons, the ten-key row, captions, game title and count.
#include "player/screen/control_panel.h"

#include "player/screen/digit_fields.h"
#include "player/screen/panel_controls.h"
#include "player/screen/status_display.h"
#include "player/startup/program_title.h"

namespace {

constexpr int16 ten_key_first_divider = 17;
constexpr int16 ten_key_last_divider = 67;

void draw_frames()
{
    draw_text_box(4, 2, 75, 20, "R");
    draw_text_box(10, 3, 69, 5, "B");
    draw_text_box(20, 6, 57, 15, "C");
    draw_text_box(59, 11, 73, 13, "Y");
    draw_box_divider(66, 11, 1, "Y");
    draw_text_box(5, 17, 11, 19, "W");
    draw_text_box(12, 17, 72, 19, "M");
    for (int16 x = ten_key_first_divider; x <= ten_key_last_divider; x = static_cast<int16>(x + ten_key_step))
        draw_box_divider(x, 17, 1, "M");
}

void draw_buttons()
{
    put_text(12, 4, program_title_line, "");
    for (const PanelControl& control : panel_controls) {
        if (control.lamp)
            put_kanji_text(control.lamp_cell.column, control.lamp_cell.row, button_lamp, "G");
        const PanelCell& cell = control.label_cell;
        if (control.font == LabelFont::ascii)
            put_ascii_text(cell.column, cell.row, control.label, "");
        else
            put_kanji_text(cell.column, cell.row,
                           control.label != nullptr ? control.label : full_width_digits[control.digit], "");
    }
}

void draw_captions()
{
    put_ascii_text(23, 7, "GameTitle  : ", "");
    put_text(36, 7, play_settings.game_title, "");
    put_ascii_text(23, 8, "FileName   : ", "");
    put_ascii_text(23, 9, "MusicTitle : ", "");
    put_ascii_text(29, 12, "TR.", "");
    put_kanji_text(44, 12, "：", "");
    put_ascii_text(26, 14, "Total:", "");
    put_count_field(32, 14, playlist.song_count);
    put_ascii_text(41, 14, "Rest:", "");
}

}

void draw_control_panel()
{
    draw_frames();
    draw_buttons();
    show_greeting();
    draw_captions();
}
