// sjis_to_jis against the system's own converter, for every double-byte code of JIS X 0208.
#include <iconv.h>

#include <gtest/gtest.h>

#include "player/screen/primitives.h"
#include "tests/support/text_helpers.h"

namespace {

struct Converter {
    iconv_t handle = iconv_open("EUC-JP", "SHIFT_JIS");
    ~Converter() { iconv_close(handle); }

    // The JIS pair of a Shift-JIS code, or false when the converter gives no double-byte JIS code.
    bool jis_of(std::uint8_t lead, std::uint8_t trail, std::uint8_t& j1, std::uint8_t& j2) const
    {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[8];
        char* in_pointer = in;
        char* out_pointer = out;
        size_t in_left = 2, out_left = sizeof out;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<size_t>(-1))
            return false;
        if (sizeof out - out_left != 2)
            return false;
        const auto e1 = static_cast<std::uint8_t>(out[0]), e2 = static_cast<std::uint8_t>(out[1]);
        if (e1 < 0xA1 || e1 > 0xFE || e2 < 0xA1 || e2 > 0xFE)
            return false;
        j1 = e1 & 0x7F;
        j2 = e2 & 0x7F;
        return true;
    }
};

TEST(SjisToJis, MatchesTheSystemConverterForEveryJisX0208Code)
{
    Converter converter;
    ASSERT_NE(converter.handle, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for_each_double_byte_code([&](std::uint8_t lead, std::uint8_t trail) {
        std::uint8_t expected_first, expected_second;
        if (!converter.jis_of(lead, trail, expected_first, expected_second))
            return true;
        std::uint8_t first = lead, second = trail;
        sjis_to_jis(first, second);
        EXPECT_EQ(first, expected_first) << std::hex << int{lead} << " " << int{trail};
        EXPECT_EQ(second, expected_second) << std::hex << int{lead} << " " << int{trail};
        ++compared;
        return !::testing::Test::HasFailure();
    });
    // JIS X 0208 has 6879 characters; the converter must have given (nearly) all of them.
    EXPECT_GT(compared, 6800);
}

TEST(SjisToJis, FullWidthZero)
{
    std::uint8_t first = 0x82, second = 0x4F;
    sjis_to_jis(first, second);
    EXPECT_EQ(first, 0x23);
    EXPECT_EQ(second, 0x30);
}

}
