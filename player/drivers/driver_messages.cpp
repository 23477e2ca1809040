#include "player/drivers/driver_messages.h"

// Indexed by the companion program's exit code; entry 0 is never shown.
// clang-format off
const char* const helper_exit_messages[helper_exit_message_count] = {
    " ",
    "常駐においてメモリアロケートに失敗しました",
    "ヘルプ表示により終了しました",
    "常駐解除により終了しました",
};
// clang-format on

const char driver_not_found_message[] = "音源ドライバが見つかりません\n";
const char driver_not_resident_message[] = "音源ドライバが常駐していません\n";
const char forced_end_message[] = "強制終了します\n";
const char helper_not_configured_message[] = "mp.cfg に SOLANV3 の設定がないため razeva3ru.exe を起動できません\n";
const char helper_path_too_long_message[] = "razeva3ru.exe のパスが長すぎます\n";
