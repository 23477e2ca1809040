// Hexadecimal digits as the system's text formats write them, in either letter case.
#pragma once

// The value 0-15 of a hexadecimal digit, or -1 for any other character.
inline constexpr int hex_digit_value(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}
