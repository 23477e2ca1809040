#include "player/files/config_reader.h"

#include <cstring>

#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "player/files/config_path.h"
#include "player/files/line_pieces.h"
#include "player/files/player_state.h"
#include "player/files/text_scan.h"
#include "player/files/unreadable_file.h"

namespace {

constexpr int config_piece_size = 80;
constexpr std::size_t config_path_size = 4200;
constexpr char config_kind[] = "設定ファイル";

// The first row, in table order, whose name occurs in the line; 0 when none does.
int row_named_in(const char* line)
{
    for (int row = 1; row <= driver_row_count; ++row)
        if (std::strstr(line, driver_table.rows[row].name) != nullptr)
            return row;
    return 0;
}

void read_config_line(const char* line)
{
    if (line[0] == ';' || line[0] == '\0')
        return;
    int row = row_named_in(line);
    const char* equals = std::strchr(line, '=');
    // A row's name without "=" says nothing.
    if (row == 0 || equals == nullptr)
        return;
    const char* directory = equals + 1;
    if (*directory == blank)
        ++directory;
    std::size_t directory_length = span_until(directory, "\n; ");
    DriverTableRow& target = driver_table.rows[row];
    std::size_t executable_length = std::strlen(target.executable);
    // A path that would not fit is refused whole; the row keeps what it had.
    if (directory_length + 1 + executable_length >= sizeof target.path)
        return;
    std::memcpy(target.path, directory, directory_length);
    target.path[directory_length] = '\\';
    std::memcpy(target.path + directory_length + 1, target.executable, executable_length + 1);
}

}

void read_config(const char* executable_path)
{
    char config_path[config_path_size];
    if (!make_config_path(executable_path, config_path, sizeof config_path))
        end_for_unreadable_file(config_kind, DosOpenFailure::cannot_open);
    DosFile* file = dos_open(config_path, "rt");
    if (file == nullptr)
        end_for_unreadable_file(config_kind, dos_open_failure());
    if (dos_file_length(file) > longest_text_file) {
        dos_close(file);
        end_for_unreadable_file(config_kind, DosOpenFailure::too_large);
    }
    dos_print(DosStream::standard_output, "設定ファイルを読み込んでいます。しばらくお待ちください。\n");
    char line[config_piece_size];
    while (read_line_piece(line, sizeof line, file))
        read_config_line(line);
    dos_close(file);
    std::strcpy(driver_table.mouse_driver_path, driver_table.rows[mouse_driver_row].path);
}
