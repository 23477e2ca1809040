// The screen fixture with a playlist of numbered songs and the driver runs recorded.
#pragma once
#include <cstring>
#include <string>

#include "tests/player/control/driver_calls.h"
#include "tests/player/screen/screen_fixture.h"

inline void fill_playlist(int songs)
{
    playlist.song_count = static_cast<int16>(songs);
    for (int song = 1; song <= songs; ++song) {
        std::strcpy(playlist.entries[song].file_name, ("SONG" + std::to_string(song) + ".M").c_str());
        std::strcpy(playlist.entries[song].title, ("Title " + std::to_string(song)).c_str());
    }
    player_state.remaining_count = static_cast<int16>(songs);
}

class ControlFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        driver_calls::reset();
        std::strcpy(driver_table.driver_path, "C:\\DRV\\KIVRA.COM");
        driver_table.uses_helper_program = 0;
        player_state.mouse_available = 1;
    }
    MachineTime now() const { return clock_now(the_machine().clock); }
};
