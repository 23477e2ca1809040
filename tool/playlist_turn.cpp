#include "tool/playlist_turn.h"

#include "machine/dos/shared_files.h"
#include "machine/system/runtime.h"
#include "tool/tool_status.h"

namespace {

constexpr int quiet_wait_milliseconds = 1000;
constexpr int lock_time_ran_out = 1;
constexpr int lock_held = 0;
constexpr int rewrite_completed = 1;
constexpr int rewrite_not_completed = -1;

[[noreturn]] void give_up(DosFile* playlist, const char* playlist_name, const char* reason)
{
    dos_close(playlist);
    dos_printf(DosStream::standard_error, "%s: %s\n", playlist_name, reason);
    dos_printf(DosStream::standard_error, "ファイル %s は変更していません\n", playlist_name);
    dos_exit(status_write_failed);
}

}

void wait_for_turn(DosFile* playlist, const char* playlist_name)
{
    int locked = dos_lock_file(playlist, quiet_wait_milliseconds);
    if (locked == lock_time_ran_out) {
        dos_printf(DosStream::standard_output, "ファイル %s は他の QUENDA が使っています。終わるまで待ちます\n",
                   playlist_name);
        locked = dos_lock_file(playlist, lock_waits_without_limit);
    }
    if (locked != lock_held)
        give_up(playlist, playlist_name, "ファイルをロックできません");
    int finished = dos_finish_replacement(playlist);
    if (finished == rewrite_not_completed) {
        // The playlist may be cut off; its complete new content stays in the copy beside it.
        dos_close(playlist);
        dos_printf(DosStream::standard_error, "%s: 途中で止まった前回の書き換えを仕上げられません\n", playlist_name);
        dos_exit(status_write_failed);
    }
    if (finished == rewrite_completed)
        dos_printf(DosStream::standard_output, "ファイル %s の途中で止まっていた前回の書き換えを仕上げました\n",
                   playlist_name);
}
