// The error box for a failed song start, held until a click or a key.
#include "player/control/input.h"
#include "player/screen/panel_layout.h"
#include "player/screen/primitives.h"
#include "player/screen/status_display.h"

namespace {

constexpr int first_known_status = 1;
constexpr int last_known_status = 10;

// clang-format off
const char* const player_error_messages[last_known_status + 1] = {
    "       未定義のエラーです",
    " 演奏可能なファイルではありません",
    "対応する DRIVER が常駐していません",
    "   RAZEVA3RUが常駐していません",
    "  RAZEVA3RUのバッファが足りません",
    "MUSIC-NUMBER が範囲を超えています",
    "     ファイルが見つかりません",
    "    連結情報のないファイルです",
    "   ZEFIR.COMの効果音ファイルです",
    "       メモリが足りません",
    " LUMA/TESSEL.COMが動作していません",
};
// clang-format on

constexpr int16 error_title_column = 33;
constexpr int16 error_message_column = 22;

void wait_for_click_or_key()
{
    for (;;) {
        if (player_state.mouse_available == 1 && poll_mouse_button() == 1)
            return;
        if (poll_key() == 1)
            return;
    }
}

}

void show_player_error(int16 status)
{
    const bool known = status >= first_known_status && status <= last_known_status;
    put_kanji_text(error_title_column, message_row, "ＥＲＲＯＲ", "R");
    put_text(error_message_column, second_message_row, player_error_messages[known ? status : 0], "R");
    wait_for_click_or_key();
    put_ascii_text(error_title_column, message_row, "          ", "");
    put_ascii_text(error_message_column, second_message_row, "                                   ", "");
}
