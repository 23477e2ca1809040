// The greeting by the hour when the panel comes up, and the farewell at shutdown.
#include "machine/base/pc98.h"
#include "player/screen/panel_layout.h"
#include "player/screen/primitives.h"
#include "player/screen/status_display.h"

namespace {

// clang-format off
const char* const greeting_texts[7] = {
    "　　　　　　　　　　　　　　　　",
    "　 Ｇｏｏｄ Ｍｏｒｎｉｎｇ！　",
    "　　　　 ＨＥＬＬＯ！",
    " Ｇｏｏｄ Ａｆｔｅｒｎｏｏｎ！",
    "　 Ｇｏｏｄ Ｅｖｅｎｉｎｇ！",
    "　　　ＭＩＤ ＮＩＧＨＴ！",
    "Ｈａｖｅ ａ ｇｏｏｄ ｔｉｍｅ！",
};
// clang-format on

// clang-format off
const char* const farewell_texts[3] = {
    "Ｓｅｅ Ｙｏｕ Ｎｅｘｔ Ｔｉｍｅ．",
    "Ｇｏｏｄ－Ｂｙｅ！",
    "                                   ",
};
// clang-format on

constexpr int greeting_eraser = 0;
constexpr int greeting_second_line = 6;

int greeting_for_hour(int hour)
{
    if (hour < 4)
        return 5;
    if (hour < 11)
        return 1;
    if (hour < 14)
        return 2;
    if (hour < 18)
        return 3;
    if (hour < 23)
        return 4;
    return 5;
}

void wait_about_one_second()
{
    for (int edge = 0; edge < edges_per_second; ++edge)
        wait_vsync_edge();
}

}

void show_greeting()
{
    regs_in.h.ah = dos_function::get_time;
    call_interrupt(dos_interrupt, regs_in, regs_out);
    put_text(message_column, message_row, greeting_texts[greeting_for_hour(regs_out.h.ch)], "G");
    put_text(message_column, second_message_row, greeting_texts[greeting_second_line], "Y");
    wait_about_one_second();
    put_kanji_text(message_column, message_row, greeting_texts[greeting_eraser], "");
    put_kanji_text(message_column, second_message_row, greeting_texts[greeting_eraser], "");
}

void show_farewell()
{
    constexpr int16 first_cleared_row = 7;
    constexpr int16 last_cleared_row = 14;
    constexpr int16 cleared_column = 21;
    for (int16 row = first_cleared_row; row <= last_cleared_row; ++row)
        put_ascii_text(cleared_column, row, farewell_texts[2], "");
    put_text(message_column, message_row, farewell_texts[0], "M");
    put_text(29, second_message_row, farewell_texts[1], "Y");
    wait_about_one_second();
}
