#include "fronts/headless/snapshot.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "machine/display/screen_view.h"

std::string snapshot_text(const DisplayState& display)
{
    auto view = std::make_unique<ScreenView>();
    build_screen_view(display, *view);
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        std::string line = screen_row_text(*view, row);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    text += "--\n";
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", view->cells[row][column].attribute);
            text += hex;
        }
        text += '\n';
    }
    return text;
}

bool write_snapshot(const DisplayState& display, const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << snapshot_text(display);
    return static_cast<bool>(file.flush());
}
