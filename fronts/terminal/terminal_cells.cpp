#include "fronts/terminal/terminal_cells.h"

char32_t first_code_point(const char* utf8, int length)
{
    if (length <= 0)
        return U' ';
    auto byte = [&](int index) { return static_cast<unsigned char>(utf8[index]); };
    unsigned char lead = byte(0);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80)
        return lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return U' ';
    }
    if (length <= extra)
        return U' ';
    for (int index = 1; index <= extra; ++index) {
        if ((byte(index) & 0xC0) != 0x80)
            return U' ';
        value = (value << 6) | (byte(index) & 0x3F);
    }
    return value;
}
