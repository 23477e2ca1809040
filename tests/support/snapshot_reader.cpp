#include "tests/support/snapshot_reader.h"

#include <fstream>
#include <sstream>

namespace {

constexpr int snapshot_rows = 25;
constexpr int snapshot_columns = 80;

int hex_value(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

}

std::optional<Snapshot> parse_snapshot(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    Snapshot snapshot;
    for (int row = 0; row < snapshot_rows; ++row) {
        if (!std::getline(lines, line))
            return std::nullopt;
        snapshot.rows.push_back(line);
    }
    if (!std::getline(lines, line) || line != "--")
        return std::nullopt;
    for (int row = 0; row < snapshot_rows; ++row) {
        if (!std::getline(lines, line) || line.size() != snapshot_columns * 2)
            return std::nullopt;
        std::vector<std::uint8_t> attributes;
        for (int column = 0; column < snapshot_columns; ++column) {
            int high = hex_value(line[column * 2]), low = hex_value(line[column * 2 + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            attributes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        snapshot.attributes.push_back(attributes);
    }
    if (std::getline(lines, line))
        return std::nullopt;
    return snapshot;
}

std::optional<Snapshot> read_snapshot_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parse_snapshot(text.str());
}
