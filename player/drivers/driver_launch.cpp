// Start-up of the music driver: companion program, residency proof, mouse, console and screen.
#include "player/drivers/driver_launch.h"

#include <cstdint>

#include "machine/base/pc98.h"
#include "machine/system/runtime.h"
#include "player/drivers/driver_choice.h"
#include "player/drivers/driver_messages.h"
#include "player/drivers/driver_session.h"
#include "player/drivers/mouse_setup.h"
#include "player/screen/primitives.h"

namespace {

// More paragraphs than conventional memory can offer, so DOS answers with the largest free block.
constexpr std::uint16_t impossible_paragraphs = 0x9FFF;
constexpr int start_up_failed_status = 255;
constexpr int run_failed = -1;
// Hide the cursor, then give the function-key line to the screen.
constexpr char console_full_screen[] = "\x1b[>5h\x1b[>1h";

std::uint16_t largest_free_block()
{
    regs_in.h.ah = dos_function::allocate_memory;
    regs_in.x.bx = impossible_paragraphs;
    call_interrupt(dos_interrupt, regs_in, regs_out);
    return regs_out.x.bx;
}

void run_companion()
{
    run_without_arguments(driver_table.helper_path);
}

// A normal end with exit code 1, 2 or 3 is the companion's refusal.
bool companion_refused(int result)
{
    return result >= 1 && result < helper_exit_message_count;
}

// Runs the companion once; false when start-up cannot go on.
bool start_companion()
{
    const char* failure_message = nullptr;
    if (!derive_helper_path(failure_message)) {
        dos_print(DosStream::standard_error, failure_message);
        return false;
    }
    int result = run_without_arguments(driver_table.helper_path);
    if (companion_refused(result)) {
        dos_print(DosStream::standard_error, helper_exit_messages[result]);
        dos_print(DosStream::standard_error, "\n");
        return false;
    }
    return true;
}

// Installs the driver and proves it stayed resident; false when start-up failed.
bool install_driver()
{
    std::uint16_t free_before = largest_free_block();
    // Row 1's driver is started only where it is installed; a name found nowhere else is a missing driver.
    const char* program = driver_table.driver_path;
    if (driver_table.driver_index == default_driver_index)
        program = locate_default_driver() ? driver_session.default_driver : nullptr;
    bool installed = true;
    if (program == nullptr || run_program(program, play_settings.driver_args) == run_failed) {
        dos_print(DosStream::standard_error, driver_not_found_message);
        if (driver_table.uses_helper_program == 1)
            run_companion();
        installed = false;
    }
    if (largest_free_block() == free_before) {
        dos_print(DosStream::standard_error, driver_not_resident_message);
        if (driver_table.uses_helper_program == 1)
            run_companion();
        installed = false;
    }
    return installed;
}

[[noreturn]] void abandon_start_up()
{
    dos_print(DosStream::standard_error, forced_end_message);
    set_text_display(true);
    switch_music_dir(0);
    dos_exit(start_up_failed_status);
}

void start_mouse_driver()
{
    player_state.mouse_available = 0;
    if (driver_table.mouse_driver_path[0] == '\0')
        return;
    if (run_without_arguments(driver_table.mouse_driver_path) != run_failed)
        player_state.mouse_available = 1;
}

}

void start_drivers()
{
    driver_table.uses_helper_program = 1;
    clear_graphic_screen();
    set_text_display(false);

    choose_driver();
    bool failed = false;
    if (driver_table.uses_helper_program == 1)
        failed = !start_companion();

    switch_music_dir(1);
    if (!failed)
        failed = !install_driver();
    if (failed)
        abandon_start_up();

    start_mouse_driver();
    write_console_sequence(console_full_screen);
    clear_text_screen();
    set_text_display_origin(1);
    set_text_display(true);
    if (player_state.mouse_available == 1)
        initialise_mouse();
}
