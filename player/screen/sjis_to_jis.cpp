// Shift-JIS double-byte code to its JIS X 0208 row and cell.
#include "player/screen/primitives.h"

void sjis_to_jis(std::uint8_t& first, std::uint8_t& second)
{
    unsigned s1 = first;
    unsigned s2 = second;
    if (s1 <= 0x9F)
        s1 -= 0x71;
    else
        s1 -= 0xB1;
    s1 = s1 * 2 + 1;
    if (s2 > 0x7F)
        s2 -= 1;
    if (s2 >= 0x9E) {
        s2 -= 0x7D;
        s1 += 1;
    } else {
        s2 -= 0x1F;
    }
    first = static_cast<std::uint8_t>(s1);
    second = static_cast<std::uint8_t>(s2);
}
