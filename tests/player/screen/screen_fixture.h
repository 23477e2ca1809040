// A machine on the virtual clock with the text screen as start-up leaves it: blanks, shifted origin.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "machine/base/pc98.h"
#include "player/files/player_state.h"
#include "player/screen/primitives.h"
#include "tests/player/screen/screen_reader.h"
#include "tests/player/screen/vsync_hook.h"
#include "tests/support/resident_mouse.h"
#include "tests/support/scripted_front.h"

inline void fill_text_screen()
{
    for (unsigned cell = 0; cell < 4096; ++cell) {
        poke_word(text_code_segment, static_cast<std::uint16_t>(cell * 2), 0x20);
        poke_byte(text_attribute_segment, static_cast<std::uint16_t>(cell * 2), 0xE1);
    }
}

inline void clear_player_records()
{
    std::memset(&playlist, 0, sizeof playlist);
    std::memset(&player_state, 0, sizeof player_state);
    std::memset(play_settings.game_title, 0, sizeof play_settings.game_title);
    play_settings.time_minutes = 3;
    play_settings.time_seconds = 0;
    play_settings.fade_time = 3;
}

// Waits with nothing queued that the player's tests answer with "nothing" before the run ends.
inline constexpr int idle_waits_allowed = 9999;

class ScreenFixture : public ::testing::Test {
protected:
    ScriptedFront front;

    void start(const char* virtual_start = "2026-12-20 12:00:00")
    {
        // The player's tests run with the mouse driver resident and poll long without input.
        front.idle_waits_allowed = idle_waits_allowed;
        start_test_machine(&front, virtual_start, test_residency_directory());
        vsync_hook::reset();
        clear_player_records();
        fill_text_screen();
        set_text_display_origin(1);
    }
    void SetUp() override { start(); }
};
