#include <cstring>
#include <string>
#include <vector>

#include "machine/dos/text_encoding.h"
#include "machine/system/program.h"
#include "machine/system/runtime.h"
#include "tool/directory_search.h"
#include "tool/new_entries.h"
#include "tool/playlist_rewrite.h"
#include "tool/playlist_scan.h"
#include "tool/playlist_turn.h"
#include "tool/title_question.h"
#include "tool/tool_status.h"
#include "tool/tool_usage.h"

namespace {

constexpr std::size_t playlist_name_size = 4200;
constexpr char playlist_extension[] = ".mdf";

void settle_playlist_name(const char* argument, char (&name)[playlist_name_size])
{
    std::size_t length = std::strlen(argument);
    bool needs_extension = std::strchr(argument, '.') == nullptr;
    if (length + sizeof playlist_extension > sizeof name) {
        dos_printf(DosStream::standard_error, "指定されたファイル %s が見つかりません\n", argument);
        dos_exit(status_no_playlist);
    }
    std::memcpy(name, argument, length + 1);
    if (needs_extension)
        std::strcat(name, playlist_extension);
}

// A playlist this run cannot take: why, and status 2.
[[noreturn]] void refuse_playlist(const char* playlist_name, DosOpenFailure failure)
{
    const char* reason = "が見つかりません";
    if (failure == DosOpenFailure::not_a_file)
        reason = "は通常のファイルではありません";
    else if (failure == DosOpenFailure::too_large)
        reason = "は大きすぎます（4MB まで）";
    else if (failure == DosOpenFailure::denied || failure == DosOpenFailure::read_only)
        reason = "に書き込めません";
    dos_printf(DosStream::standard_error, "指定されたファイル %s %s\n", playlist_name, reason);
    dos_exit(status_no_playlist);
}

}

int dos_main(int argc, char* argv[])
{
    if (argc != 3)
        print_tool_usage();
    const char* pattern = argv[1];
    static char playlist_name[playlist_name_size];
    settle_playlist_name(argv[2], playlist_name);

    DosFile* playlist = dos_open(playlist_name, "r+b");
    if (playlist == nullptr)
        refuse_playlist(playlist_name, dos_open_failure());
    if (dos_file_length(playlist) > longest_text_file) {
        dos_close(playlist);
        refuse_playlist(playlist_name, DosOpenFailure::too_large);
    }
    wait_for_turn(playlist, playlist_name);
    static PlaylistScan scan;
    if (!scan_playlist(playlist_name, scan)) {
        dos_close(playlist);
        refuse_playlist(playlist_name, dos_open_failure());
    }
    if (scan.files_line == 0) {
        dos_close(playlist);
        dos_print(DosStream::standard_output, "セクション [files] が見つかりません。\n");
        dos_exit(status_no_files_section);
    }
    std::int16_t want_titles = ask_want_titles(playlist);

    static DiskTransferArea area;
    if (find_first_match(area, pattern) != 0) {
        dos_close(playlist);
        return status_written;
    }
    std::vector<std::string> names = new_entry_names(area, pattern, playlist, scan);
    if (!names.empty())
        rewrite_playlist(playlist, playlist_name, scan, want_titles, names);
    else
        dos_close(playlist);
    return status_written;
}
