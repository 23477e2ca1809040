#include "fronts/terminal/terminal_painter.h"

#include <curses.h>
#include <langinfo.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "fronts/terminal/terminal_attributes.h"
#include "fronts/terminal/terminal_placement.h"

namespace {

constexpr short first_color_pair = 1;
constexpr char32_t full_width_first = U'！';
constexpr char32_t full_width_last = U'～';
constexpr char32_t ideographic_space = U'　';

// Curses attributes and colour pair of a PC-9801 attribute byte.
void curses_style(std::uint8_t attribute, attr_t& attributes, short& pair)
{
    CellStyle style = style_of_attribute(attribute);
    attributes = A_NORMAL;
    if (style.reverse)
        attributes |= A_REVERSE;
    if (style.underline)
        attributes |= A_UNDERLINE;
    if (style.blink)
        attributes |= A_BLINK;
    pair = has_colors() ? static_cast<short>(first_color_pair + static_cast<int>(style.color)) : 0;
    if (style.hidden) {
        attributes = A_NORMAL;
        pair = has_colors() ? first_color_pair + static_cast<short>(TerminalColor::black) : 0;
    }
}

// Box drawing of the character set for terminals whose locale has no such characters.
chtype line_drawing_fallback(char32_t character)
{
    switch (character) {
    case U'─':
    case U'━':
        return ACS_HLINE;
    case U'│':
    case U'┃':
        return ACS_VLINE;
    case U'╭':
    case U'┌':
    case U'┏':
        return ACS_ULCORNER;
    case U'╮':
    case U'┐':
    case U'┓':
        return ACS_URCORNER;
    case U'╰':
    case U'└':
    case U'┗':
        return ACS_LLCORNER;
    case U'╯':
    case U'┘':
    case U'┛':
        return ACS_LRCORNER;
    case U'┬':
    case U'┳':
        return ACS_TTEE;
    case U'┴':
    case U'┻':
        return ACS_BTEE;
    case U'├':
    case U'┣':
        return ACS_LTEE;
    case U'┤':
    case U'┫':
        return ACS_RTEE;
    case U'┼':
    case U'╋':
        return ACS_PLUS;
    default:
        return 0;
    }
}

// Writes one character at the cursor; `columns` is how many terminal columns it must fill.
void put_character(char32_t character, int columns, attr_t attributes, short pair, bool unicode)
{
    if (!unicode && character >= 0x80) {
        if (character >= full_width_first && character <= full_width_last)
            character = character - full_width_first + U'!';  // full-width ASCII: its half-width form
        else if (character == ideographic_space)
            character = U' ';
    }
    wchar_t text[2] = {static_cast<wchar_t>(character), L'\0'};
    int width = unicode ? wcwidth(text[0]) : (character < 0x80 ? 1 : -1);
    if (!unicode && character >= 0x80) {
        if (chtype line = line_drawing_fallback(character)) {
            waddch(stdscr, line | attributes | COLOR_PAIR(pair));
            width = 1;
        } else {
            for (int column = 0; column < columns; ++column)
                waddch(stdscr, '?' | attributes | COLOR_PAIR(pair));
            return;
        }
    } else if (width < 1 || width > columns || character < 0x20) {
        text[0] = L' ';
        width = 1;
        cchar_t cell;
        setcchar(&cell, text, attributes, pair, nullptr);
        wadd_wch(stdscr, &cell);
    } else {
        cchar_t cell;
        setcchar(&cell, text, attributes, pair, nullptr);
        wadd_wch(stdscr, &cell);
    }
    text[0] = L' ';
    for (int column = width; column < columns; ++column) {
        cchar_t blank;
        setcchar(&blank, text, attributes, pair, nullptr);
        wadd_wch(stdscr, &blank);
    }
}

void draw_cell_pair_or_single(const TerminalPainter& painter, const TerminalCell* row_cells, int row, int column)
{
    const TerminalCell& cell = row_cells[column];
    attr_t attributes;
    short pair;
    curses_style(cell.attribute, attributes, pair);
    bool hidden = style_of_attribute(cell.attribute).hidden;
    bool full_width = cell.half == TerminalHalf::left && column + 1 < screen_columns &&
                      row_cells[column + 1].half == TerminalHalf::right;
    int terminal_row = painter.origin_row + row;
    int terminal_column = painter.origin_column + column;
    // Cells beyond a smaller terminal's edges are blank (the placement saw to it): not drawn.
    if (terminal_row < 0 || terminal_row >= LINES || terminal_column < 0 ||
        terminal_column + (full_width ? 2 : 1) > COLS)
        return;
    wmove(stdscr, terminal_row, terminal_column);
    if (full_width)
        put_character(hidden ? U' ' : cell.character, 2, attributes, pair, painter.unicode);
    else if (cell.half == TerminalHalf::single)
        put_character(hidden ? U' ' : cell.character, 1, attributes, pair, painter.unicode);
    else
        put_character(U' ', 1, attributes, pair, painter.unicode);  // a half without its other half
}

void show_size_notice(const ScreenPlacement& placement)
{
    werase(stdscr);
    char lines[3][96];
    std::snprintf(lines[0], sizeof lines[0], "This terminal is %dx%d; the PC-9801 screen needs %dx%d.", COLS, LINES,
                  screen_columns, screen_rows);
    std::snprintf(lines[1], sizeof lines[1], "What it shows now needs %dx%d.", placement.needed_columns,
                  placement.needed_rows);
    std::snprintf(lines[2], sizeof lines[2], "Please make the window larger.");
    for (int row = 0; row < 3 && row < LINES; ++row)
        mvwaddnstr(stdscr, row, 0, lines[row], COLS);
    wnoutrefresh(stdscr);
    doupdate();
}

}

void prepare_painter(TerminalPainter& painter)
{
    const char* codeset = nl_langinfo(CODESET);
    painter.unicode = codeset && std::strcmp(codeset, "UTF-8") == 0;
    if (has_colors()) {
        start_color();
        for (int color = 0; color < 8; ++color)
            init_pair(static_cast<short>(first_color_pair + color), static_cast<short>(color), COLOR_BLACK);
    }
    reset_painter(painter);
}

void reset_painter(TerminalPainter& painter)
{
    painter.shadow_valid = false;
    painter.notice_shown = false;
    if (has_colors())
        wbkgdset(stdscr, ' ' | COLOR_PAIR(first_color_pair + static_cast<short>(TerminalColor::white)));
    werase(stdscr);
    clearok(stdscr, TRUE);
}

void paint_grid(TerminalPainter& painter, const TerminalGrid& grid)
{
    ScreenPlacement placement = place_screen(grid, COLS, LINES);
    if (!placement.fits) {
        if (!painter.notice_shown)
            show_size_notice(placement);
        painter.notice_shown = true;
        painter.shadow_valid = false;
        return;
    }
    if (painter.notice_shown || placement.origin_column != painter.origin_column ||
        placement.origin_row != painter.origin_row) {
        reset_painter(painter);
        painter.origin_column = placement.origin_column;
        painter.origin_row = placement.origin_row;
    }
    bool changed = false;
    for (int row = 0; row < screen_rows; ++row) {
        const TerminalCell* cells = grid.cells[row];
        const TerminalCell* shown = painter.shadow.cells[row];
        for (int column = 0; column < screen_columns; ++column) {
            // A full-width character is drawn as one piece: both halves when either changed.
            bool pair = cells[column].half == TerminalHalf::left && column + 1 < screen_columns &&
                        cells[column + 1].half == TerminalHalf::right;
            int width = pair ? 2 : 1;
            bool same = painter.shadow_valid && cells[column] == shown[column] &&
                        (!pair || cells[column + 1] == shown[column + 1]);
            if (!same) {
                draw_cell_pair_or_single(painter, cells, row, column);
                changed = true;
            }
            column += width - 1;
        }
    }
    painter.shadow = grid;
    painter.shadow_valid = true;
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

bool terminal_cell_to_screen(const TerminalPainter& painter, int column, int row, int& screen_column, int& screen_row)
{
    screen_column = column - painter.origin_column;
    screen_row = row - painter.origin_row;
    return screen_column >= 0 && screen_column < screen_columns && screen_row >= 0 && screen_row < screen_rows;
}
