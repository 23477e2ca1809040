// Shutdown: releases the mouse driver, the music driver and the companion, and gives the screen back.
#include "player/drivers/shutdown.h"

#include "player/drivers/driver_launch.h"
#include "player/drivers/driver_session.h"
#include "player/drivers/mouse_setup.h"
#include "player/screen/primitives.h"
#include "player/screen/status_display.h"

namespace {

constexpr char release_argument[] = "/r";
// Show the cursor, give the bottom line back to the function keys, clear the screen.
constexpr char console_ordinary[] = "\x1b[>5l\x1b[>1l\x1b[2J";
// Rows 2 and 4 leave memory when run once more without arguments.
constexpr int16 kivra_index = 1;
constexpr int16 perdix_index = 3;

void release_music_driver()
{
    int16 index = driver_table.driver_index;
    if (index == default_driver_index)
        run_with_argument(driver_session.default_driver, release_argument);
    else if (index == kivra_index || index == perdix_index)
        run_without_arguments(driver_table.driver_path);
    else
        run_with_argument(driver_table.driver_path, release_argument);
}

}

void shut_down()
{
    show_farewell();
    set_text_display(true);
    home_console_cursor();
    if (player_state.mouse_available == 1) {
        hide_mouse_cursor();
        run_with_argument(driver_table.mouse_driver_path, release_argument);
    }
    release_music_driver();
    switch_music_dir(0);
    if (driver_table.uses_helper_program == 1)
        run_without_arguments(driver_table.helper_path);
    clear_text_screen();
    set_text_display_origin(0);
    write_console_sequence(console_ordinary);
    set_text_display(true);
}
