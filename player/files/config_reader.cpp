#include "player/files/config_reader.h"

#include <cstring>

#include "machine/system/runtime.h"
#include "player/files/config_path.h"
#include "player/files/line_pieces.h"
#include "player/files/player_state.h"
#include "player/files/text_scan.h"

namespace {

constexpr int missing_config_status = 255;
constexpr int config_piece_size = 80;
constexpr std::size_t config_path_size = 4200;

void missing_config()
{
    dos_print(DosStream::standard_error, "設定ファイルが見つかりません\n");
    dos_exit(missing_config_status);
}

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
        missing_config();
    DosFile* file = dos_open(config_path, "rt");
    if (file == nullptr)
        missing_config();
    dos_print(DosStream::standard_output, "設定ファイルを読み込んでいます。しばらくお待ちください。\n");
    char line[config_piece_size];
    while (read_line_piece(line, sizeof line, file))
        read_config_line(line);
    dos_close(file);
    std::strcpy(driver_table.mouse_driver_path, driver_table.rows[mouse_driver_row].path);
}
