// The console driver: escape sequences, the cursor, text VRAM output and the host streams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/base/pc98.h"
#include "machine/console/console_services.h"
#include "machine/display/screen_view.h"
#include "machine/system/machine.h"
#include "tests/support/machine_calls.h"
#include "tests/support/scripted_front.h"

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override { start_test_machine(&front); }

    // Writes every byte with DOS 06h, as the programs write their escape sequences.
    void direct_output(std::string_view bytes)
    {
        for (char byte : bytes)
            interrupt(dos_interrupt, {.ax = 0x0600, .dx = static_cast<std::uint8_t>(byte)});
    }
    std::string row_text(int row)
    {
        build_screen_view(machine.display, view);
        std::string text = screen_row_text(view, row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    ScriptedFront front;
    Machine& machine = the_machine();
    ScreenView view;
};

TEST_F(Console, EscapeSequencesSetCursorModesAndScreen)
{
    struct Case {
        const char* sequence;
        int row, column;
        bool full_screen, cursor_shown;
    };
    // clang-format off
    const Case cases[] = {
        {"\x1b[>1h", 0, 0, true, true},
        {"\x1b[>5h", 0, 0, true, false},
        {"\x1b[5;10H", 4, 9, true, false},
        {"\x1b[1;H", 0, 0, true, false},
        {"\x1b[12;34H\x1b[H", 0, 0, true, false},
        {"\x1b[25;80H", 24, 79, true, false},
        {"\x1b[99;99H", 24, 79, true, false},
        {"\x1b[3;3H\x1b[2J", 0, 0, true, false},
        {"\x1b[?1l\x1b[?5l", 0, 0, true, false},  // not this console's modes
        {"\x1b[>5l", 0, 0, true, true},
        {"\x1b[7;1H\x1b[>1l", 6, 0, false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        direct_output(c.sequence);
        EXPECT_EQ(machine.console.cursor_row, c.row) << c.sequence + 1;
        EXPECT_EQ(machine.console.cursor_column, c.column) << c.sequence + 1;
        EXPECT_EQ(machine.console.full_screen, c.full_screen) << c.sequence + 1;
        EXPECT_EQ(machine.console.cursor_shown, c.cursor_shown) << c.sequence + 1;
    }
    EXPECT_EQ(front.full_screen_changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(front.streams[1], "");  // no sequence reached the host terminal
}

TEST_F(Console, FullScreenOutputLandsInTextVramAtTheCursor)
{
    direct_output("\x1b[>1h\x1b[2J");
    console_write_program_output(machine, 1, "driver 1.0\r\n\x93\xfa\x96\x7b ok");
    console_write_program_output(machine, 2, "\r\nline\x08\x08X");
    EXPECT_EQ(row_text(0), "driver 1.0");
    EXPECT_EQ(row_text(1), "日本 ok");
    EXPECT_EQ(row_text(2), "liXe");
    EXPECT_EQ(peek_word(text_code_segment, 160), 0x7C26);  // 日 = JIS 46 7C: left word, then right
    EXPECT_EQ(peek_word(text_code_segment, 162), 0xFC26);
    EXPECT_EQ(front.streams[1], "");
}

TEST_F(Console, DoubleByteCharacterSplitAcrossWritesIsJoined)
{
    direct_output("\x1b[>1h\x1b[1;1H");
    console_write_program_output(machine, 1, "A\x82");
    console_write_program_output(machine, 1, "\x4f");
    EXPECT_EQ(row_text(0), "A０");
    EXPECT_EQ(peek_word(text_code_segment, 2), 0x3003);
    EXPECT_EQ(peek_word(text_code_segment, 4), 0xB003);
}

TEST_F(Console, AnEscapeAfterALoneLeadByteStillStartsASequence)
{
    direct_output("\x1b[>1h\x1b[1;1H");
    console_write_program_output(machine, 1, "\x82\x1b[3;1Hok");
    EXPECT_EQ(row_text(2), "ok");
}

TEST_F(Console, TheLastRowScrollsTheConsoleArea)
{
    direct_output("\x1b[>1h\x1b[1;1H");
    console_write_program_output(machine, 1, "first\n");
    direct_output("\x1b[25;1H");
    console_write_program_output(machine, 1, "bottom\nnext");
    EXPECT_EQ(row_text(0), "");  // "first" scrolled away
    EXPECT_EQ(row_text(23), "bottom");
    EXPECT_EQ(row_text(24), "next");
    EXPECT_EQ(machine.console.cursor_row, 24);
}

TEST_F(Console, LongLinesWrapAndKeepDoubleBytesWhole)
{
    direct_output("\x1b[>1h\x1b[1;80H");
    console_write_program_output(machine, 1, "\x82\x4f");
    EXPECT_EQ(row_text(0), "");
    EXPECT_EQ(row_text(1), "０");
}

TEST_F(Console, HostStreamsGetTheLocaleCharsetAndJoinSplitCharacters)
{
    console_write_program_output(machine, 1, "Playing \x93");
    console_write_program_output(machine, 1, "\xfa\x96\x7b \xb1\n");
    console_write_program_output(machine, 2, "\x1b[2Jerr\r\n");
    EXPECT_EQ(front.streams[1], "Playing 日本 ｱ\n");
    EXPECT_EQ(front.streams[2], "err\r\n");
}

TEST_F(Console, DirectConsoleTextGoesToTheEventLog)
{
    char path[] = "/tmp/pc98-console-log-XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.event_log_path = path;
    start_machine(config, &front);
    direct_output("\x1b[>1h\x1b[1;H");
    interrupt(dos_interrupt, {.ax = 0x2C00});
    direct_output("a\\\x01");
    machine_finish(machine, 0);
    std::FILE* file = std::fopen(path, "r");
    ASSERT_NE(file, nullptr);
    char buffer[512] = {};
    std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    std::remove(path);
    EXPECT_EQ(std::string(buffer), "0.000000\tconsole\t\\e[>1h\n"
                                   "0.000000\tfull-screen\ton\n"
                                   "0.000000\tconsole\t\\e[1;H\n"
                                   "0.000000\tconsole\ta\\\\\\x01\n"
                                   "0.000000\tend\t0\n");
}

}
