#include "tool/playlist_rewrite.h"

#include <cstring>

#include "machine/system/runtime.h"
#include "tool/directory_search.h"
#include "tool/playlist_lines.h"
#include "tool/temporary_name.h"
#include "tool/tool_status.h"

namespace {

constexpr int seek_from_start = 0;
constexpr std::size_t name_size = 4200;
// The copy is written in binary, so the DOS line end is spelled out.
constexpr char line_end[] = "\r\n";

struct Rewrite {
    DosFile* playlist;
    DosFile* copy;
    const char* playlist_name;
    char copy_name[name_size];
};

[[noreturn]] void give_up(Rewrite& rewrite, const char* reason)
{
    if (rewrite.playlist != nullptr)
        dos_close(rewrite.playlist);
    if (rewrite.copy != nullptr) {
        dos_close(rewrite.copy);
        dos_remove(rewrite.copy_name);
    }
    dos_printf(DosStream::standard_error, "%s: %s\n", rewrite.playlist_name, reason);
    dos_printf(DosStream::standard_error, "ファイル %s は変更していません\n", rewrite.playlist_name);
    dos_exit(status_write_failed);
}

void write_text(Rewrite& rewrite, const char* text)
{
    if (dos_write(text, rewrite.copy) != 0)
        give_up(rewrite, "書き込みに失敗しました");
}

// Copies one piece; false at the end of the file. A NUL byte cannot be written back, so the
// file is left alone rather than changed behind the user's back.
bool copy_piece(Rewrite& rewrite, LinePiece& piece)
{
    if (!read_piece(rewrite.playlist, piece))
        return false;
    if (piece.holds_nul)
        give_up(rewrite, "NUL バイトを含むファイルは書き換えられません");
    write_text(rewrite, piece.text);
    return true;
}

void copy_through_files_line(Rewrite& rewrite, long files_line)
{
    LinePiece piece{};
    piece.ends_line = true;
    for (long count = 0; count < files_line; ++count)
        if (!copy_piece(rewrite, piece))
            give_up(rewrite, "読み込みに失敗しました");
    // The rest of a long [files] line, and a line end when the file ends on it.
    while (!piece.ends_line)
        if (!copy_piece(rewrite, piece)) {
            write_text(rewrite, line_end);
            break;
        }
}

void write_entries(Rewrite& rewrite, std::int16_t want_titles, DiskTransferArea& area)
{
    char name[found_name_size];
    do {
        found_name(area, name);
        write_text(rewrite, name);
        write_text(rewrite, want_titles == 1 ? " : " : "");
        write_text(rewrite, line_end);
    } while (find_next_match() == 0);
}

void replace_playlist(Rewrite& rewrite)
{
    if (dos_rename(rewrite.copy_name, rewrite.playlist_name) == 0)
        return;
    // DOS renames only onto a free name: move the original aside first, and back on failure.
    char aside_name[name_size];
    if (!make_temporary_name(rewrite.playlist_name, "QUENDA_", aside_name, sizeof aside_name)
        || dos_rename(rewrite.playlist_name, aside_name) != 0) {
        dos_remove(rewrite.copy_name);
        rewrite.copy = nullptr;
        give_up(rewrite, "ファイルを置き換えられません");
    }
    if (dos_rename(rewrite.copy_name, rewrite.playlist_name) != 0) {
        dos_rename(aside_name, rewrite.playlist_name);
        dos_remove(rewrite.copy_name);
        rewrite.copy = nullptr;
        give_up(rewrite, "ファイルを置き換えられません");
    }
    dos_remove(aside_name);
}

}

void rewrite_playlist(DosFile* playlist, const char* playlist_name, long files_line, std::int16_t want_titles,
                      DiskTransferArea& area)
{
    static Rewrite rewrite;
    rewrite.playlist = playlist;
    rewrite.copy = nullptr;
    rewrite.playlist_name = playlist_name;
    if (!make_temporary_name(playlist_name, "QUENDA$", rewrite.copy_name, sizeof rewrite.copy_name))
        give_up(rewrite, "作業ファイルの名前が作れません");
    rewrite.copy = dos_open(rewrite.copy_name, "wb");
    if (rewrite.copy == nullptr)
        give_up(rewrite, "作業ファイルを作れません");
    if (dos_seek(playlist, 0, seek_from_start) != 0)
        give_up(rewrite, "読み込みに失敗しました");

    copy_through_files_line(rewrite, files_line);
    write_entries(rewrite, want_titles, area);
    LinePiece piece;
    while (copy_piece(rewrite, piece)) {
    }

    dos_close(playlist);
    rewrite.playlist = nullptr;
    DosFile* copy = rewrite.copy;
    rewrite.copy = nullptr;
    if (dos_close(copy) != 0) {
        dos_remove(rewrite.copy_name);
        give_up(rewrite, "書き込みに失敗しました");
    }
    replace_playlist(rewrite);
}
