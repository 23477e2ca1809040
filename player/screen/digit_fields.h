// Numbers drawn as full-width digits, one cell pair per digit place.
#pragma once
#include "player/screen/primitives.h"

// The full-width digit of the units place of value; never indexes the table outside 0..9.
inline const char* full_width_digit(int value)
{
    return full_width_digits[((value % 10) + 10) % 10];
}

inline void put_digit(int16 x, int16 y, int value)
{
    put_kanji_text(x, y, full_width_digit(value), "");
}

// Two places below 100 (a leading "０" under 10), three from 100 on.
inline void put_count_field(int16 x, int16 y, int value)
{
    if (value < 100) {
        put_digit(x, y, value / 10);
        put_digit(static_cast<int16>(x + 2), y, value);
    } else {
        put_digit(x, y, value / 100);
        put_digit(static_cast<int16>(x + 2), y, value / 10);
        put_digit(static_cast<int16>(x + 4), y, value);
    }
}
