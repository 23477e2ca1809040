#include "reader_fixture.h"

#include <iconv.h>

#include <cstring>

#include "machine/core/machine.h"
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
    iconv_t converter = iconv_open("UTF-8", "CP932");
    std::string input = field;
    std::string output(input.size() * 3 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t in_left = input.size();
    size_t out_left = output.size();
    size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        return "<not Shift-JIS: " + input + ">";
    output.resize(output.size() - out_left);
    return output;
}
