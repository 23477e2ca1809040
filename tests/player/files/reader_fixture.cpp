#include "reader_fixture.h"

#include <cstring>

#include "machine/system/machine.h"
#include "player/files/playlist_reader.h"

void ReaderTest::SetUp()
{
    start_machine(config_from_environment(), nullptr);
    std::memset(&playlist, 0, sizeof playlist);
    std::memset(&play_settings, 0, sizeof play_settings);
    std::memset(&player_state, 0, sizeof player_state);
    for (int row = 1; row <= driver_row_count; ++row)
        driver_table.rows[row].path[0] = '\0';
    driver_table.mouse_driver_path[0] = '\0';
}

std::string ReaderTest::write_playlist(const std::string& utf8_text, const std::string& name)
{
    std::string path = scratch.file(name);
    write_bytes(path, with_crlf(shift_jis(utf8_text)));
    return path;
}

void ReaderTest::read_with_settings(const std::string& body)
{
    read_playlist(write_playlist(required_settings + body).c_str());
}

std::string ReaderTest::utf8(const char* field)
{
    std::optional<std::string> converted = convert_text("UTF-8", "CP932", field);
    return converted ? *converted : "<not Shift-JIS: " + std::string(field) + ">";
}
