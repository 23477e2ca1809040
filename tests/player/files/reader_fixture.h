// Runs the file readers inside the test on Shift-JIS fixtures, with the machine started headless.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "player/files/player_state.h"
#include "scratch_files.h"

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes `utf8_text` as a Shift-JIS playlist with CR LF line ends and returns its path.
    std::string write_playlist(const std::string& utf8_text, const std::string& name = "list.mdf");
    // Reads a playlist made of the lines of the two worked-example-like settings plus `body`.
    void read_with_settings(const std::string& body);

    static std::string utf8(const char* field);
    static std::string sjis(const std::string& text) { return shift_jis(text); }

    ScratchDirectory scratch;
};

// The [states] lines every valid fixture needs.
inline const char required_settings[] = "[states]\ngametitle=Game\npath=A:\\MUSIC\ndriver=KIVRA.COM\n";
