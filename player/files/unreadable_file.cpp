#include "player/files/unreadable_file.h"

#include "machine/system/runtime.h"

namespace {

constexpr int unreadable_file_status = 255;

}

void end_for_unreadable_file(const char* file_kind, DosOpenFailure failure)
{
    const char* reason = "が見つかりません\n";
    if (failure == DosOpenFailure::not_a_file)
        reason = "が通常のファイルではありません\n";
    else if (failure == DosOpenFailure::too_large)
        reason = "が大きすぎます（4MB まで）\n";
    dos_print(DosStream::standard_error, file_kind);
    dos_print(DosStream::standard_error, reason);
    dos_exit(unreadable_file_status);
}
