#include "tool/playlist_rewrite.h"

#include "machine/dos/shared_files.h"
#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "tool/playlist_lines.h"
#include "tool/playlist_scan.h"
#include "tool/tool_status.h"

namespace {

constexpr int seek_from_start = 0;
constexpr int replaced = 0;
constexpr int cut_off_in_place = -2;
constexpr int mode_cannot_be_kept = -3;
constexpr int spelled_name_size = 64;
// The copy is written in binary, so the DOS line end is spelled out.
constexpr char line_end[] = "\r\n";

struct Rewrite {
    DosFile* playlist;
    DosFile* copy;
    const char* playlist_name;
};

[[noreturn]] void give_up(Rewrite& rewrite, const char* reason)
{
    // Closing the copy removes it.
    dos_close(rewrite.copy);
    dos_close(rewrite.playlist);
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

// Every line up to the one that holds "[files]", and a line end when the file ends on it.
void copy_through_files_line(Rewrite& rewrite, long files_line)
{
    LinePiece piece;
    for (long line = 1; line <= files_line;) {
        if (!copy_piece(rewrite, piece)) {
            write_text(rewrite, line_end);
            return;
        }
        if (piece.ends_line)
            ++line;
    }
}

void write_entries(Rewrite& rewrite, const PlaylistScan& scan, std::int16_t want_titles,
                   const std::vector<std::string>& names)
{
    char spelled[spelled_name_size];
    for (const std::string& name : names) {
        if (dos_encode_text(name.c_str(), scan.encoding, spelled, sizeof spelled) == nullptr)
            give_up(rewrite, "ファイル名を書き込めません");
        write_text(rewrite, spelled);
        write_text(rewrite, want_titles == 1 ? " : " : "");
        write_text(rewrite, line_end);
    }
}

}

void rewrite_playlist(DosFile* playlist, const char* playlist_name, const PlaylistScan& scan, std::int16_t want_titles,
                      const std::vector<std::string>& names)
{
    static Rewrite rewrite;
    rewrite.playlist = playlist;
    rewrite.copy = nullptr;
    rewrite.playlist_name = playlist_name;
    rewrite.copy = dos_create_replacement(playlist);
    if (rewrite.copy == nullptr)
        give_up(rewrite, "作業ファイルを作れません");
    if (dos_seek(playlist, 0, seek_from_start) != 0)
        give_up(rewrite, "読み込みに失敗しました");

    copy_through_files_line(rewrite, scan.files_line);
    write_entries(rewrite, scan, want_titles, names);
    LinePiece piece;
    while (copy_piece(rewrite, piece)) {
    }

    DosFile* copy = rewrite.copy;
    rewrite.copy = nullptr;
    int result = dos_replace_file(playlist, copy);
    if (result == cut_off_in_place) {
        dos_close(playlist);
        dos_printf(DosStream::standard_error, "%s: 書き換えが途中で止まりました。次に QUENDA を実行すると仕上げます\n",
                   playlist_name);
        dos_exit(status_write_failed);
    }
    if (result == mode_cannot_be_kept)
        give_up(rewrite, "setuid / setgid ビットを保ったまま書き換えられません");
    if (result != replaced)
        give_up(rewrite, "ファイルを置き換えられません");
    dos_close(playlist);
}
