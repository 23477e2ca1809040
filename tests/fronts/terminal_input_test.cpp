// The terminal's bytes become the machine's console codes and pointer events.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fronts/terminal/terminal_input.h"

namespace {

std::string describe(const std::vector<TerminalInput>& inputs)
{
    std::string text;
    for (const TerminalInput& input : inputs) {
        char item[48];
        switch (input.kind) {
        case InputKind::key:
            std::snprintf(item, sizeof item, "k%02X ", input.code);
            break;
        case InputKind::pointer_press:
        case InputKind::pointer_release:
            std::snprintf(item, sizeof item, "%s%c%d,%d ", input.kind == InputKind::pointer_press ? "press" : "release",
                          input.button == TerminalButton::left ? 'L' : 'R', input.column, input.row);
            break;
        case InputKind::pointer_move:
            std::snprintf(item, sizeof item, "move%d,%d ", input.column, input.row);
            break;
        }
        text += item;
    }
    return text;
}

std::string decode_all(const std::string& bytes)
{
    InputDecoder decoder;
    std::vector<TerminalInput> out;
    decode_terminal_bytes(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                          0, out);
    settle_stale_escape(decoder, escape_delay_us, out);
    return describe(out);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

class DecodeTable : public testing::TestWithParam<DecodeCase> { };

TEST_P(DecodeTable, GivesTheConsoleCodesAndPointerEvents)
{
    EXPECT_EQ(decode_all(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminal, DecodeTable,
    testing::Values(
        DecodeCase{"cursor keys", "\x1b[A\x1b[B\x1b[D\x1b[C", "k0B k0A k08 k0C "},
        DecodeCase{"cursor keys in keypad mode", "\x1bOA\x1bOB\x1bOD\x1bOC", "k0B k0A k08 k0C "},
        DecodeCase{"cursor key with a modifier", "\x1b[1;5C", "k0C "},
        DecodeCase{"enter as CR or LF, keypad enter", "\r\n\x1bOM", "k0D k0D k0D "},
        DecodeCase{"backspace as DEL or BS", std::string("\x7f\x08", 2), "k08 k08 "},
        DecodeCase{"ctrl z and printable keys", "\x1a+0,.", "k1A k2B k30 k2C k2E "},
        DecodeCase{"a lone escape settles into the Esc key", "\x1b", "k1B "},
        DecodeCase{"escape then escape sequence", "\x1b\x1b[A", "k1B k0B "},
        DecodeCase{"alt with a key is Esc and the key", "\x1bx", "k1B k78 "},
        DecodeCase{"function keys are dropped", "\x1b[15~\x1bOP5", "k35 "},
        DecodeCase{"non-ASCII text is dropped", "\xe3\x81\x82" "1", "k31 "},
        DecodeCase{"SGR left press and release", "\x1b[<0;69;13M\x1b[<0;69;13m", "pressL68,12 releaseL68,12 "},
        DecodeCase{"SGR right button", "\x1b[<2;1;1M\x1b[<2;1;1m", "pressR0,0 releaseR0,0 "},
        DecodeCase{"SGR with modifier bits is still the left button", "\x1b[<16;5;6M", "pressL4,5 "},
        DecodeCase{"SGR motion", "\x1b[<32;10;3M", "move9,2 "},
        DecodeCase{"wheel and middle button give nothing", "\x1b[<64;5;5M\x1b[<1;5;5M", ""},
        DecodeCase{"X10 press and release", "\x1b[M !!\x1b[M#!!", "pressL0,0 releaseL0,0 "},
        DecodeCase{"a cut-off mouse report is dropped, never Esc", "\x1b[<0;69", ""}),
    [](const testing::TestParamInfo<DecodeCase>& test_info) {
        std::string name;
        for (const char* c = test_info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });
// clang-format on

TEST(TerminalDecoder, SequencesSplitAcrossReadsAreJoined)
{
    InputDecoder decoder;
    std::vector<TerminalInput> out;
    const std::string report = "\x1b[<0;12;19M";
    for (std::size_t index = 0; index < report.size(); ++index)
        decode_terminal_bytes(decoder, reinterpret_cast<const unsigned char*>(&report[index]), 1,
                              static_cast<std::int64_t>(index), out);
    EXPECT_EQ(describe(out), "pressL11,18 ");
    EXPECT_EQ(escape_settle_time(decoder), -1);
}

TEST(TerminalDecoder, EscapeWaitsForTheDelayBeforeItCounts)
{
    InputDecoder decoder;
    std::vector<TerminalInput> out;
    const unsigned char escape = 0x1B;
    decode_terminal_bytes(decoder, &escape, 1, 1000, out);
    EXPECT_EQ(escape_settle_time(decoder), 1000 + escape_delay_us);
    settle_stale_escape(decoder, 1000 + escape_delay_us - 1, out);
    EXPECT_TRUE(out.empty());
    const unsigned char rest[] = {'[', 'A'};
    decode_terminal_bytes(decoder, rest, 2, 2000, out);
    EXPECT_EQ(describe(out), "k0B ");
}

}
