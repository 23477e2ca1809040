// Entering the music directory at start-up and going back to the starting drive and directory.
#include <cstdint>
#include <cstring>

#include "machine/base/pc98.h"
#include "machine/system/runtime.h"
#include "player/drivers/driver_launch.h"
#include "player/drivers/driver_session.h"

namespace {

// "A:" in front of a directory.
constexpr int drive_prefix_length = 2;

void select_disk(int16 drive)
{
    regs_in.h.ah = dos_function::select_disk;
    regs_in.h.dl = static_cast<std::uint8_t>(drive);
    call_interrupt(dos_interrupt, regs_in, regs_out);
}

// The directory part after "X:", or nullptr for a text too short to hold one.
const char* directory_after_drive(const char* path)
{
    if (std::strlen(path) < drive_prefix_length)
        return nullptr;
    return path + drive_prefix_length;
}

void enter_music_dir()
{
    regs_in.h.ah = dos_function::get_default_drive;
    call_interrupt(dos_interrupt, regs_in, regs_out);
    driver_session.saved_drive = regs_out.h.al;
    if (dos_get_current_directory(driver_session.saved_dir, sizeof driver_session.saved_dir) == nullptr)
        driver_session.saved_dir[0] = '\0';

    const char* music_dir = play_settings.music_dir;
    const char* directory = directory_after_drive(music_dir);
    if (directory == nullptr)
        return;
    char letter = music_dir[0];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    driver_session.music_drive = static_cast<int16>(letter - 'A');
    select_disk(driver_session.music_drive);
    if (directory[0] != '\0')
        dos_change_directory(directory);
}

void leave_music_dir()
{
    select_disk(driver_session.saved_drive);
    const char* directory = directory_after_drive(driver_session.saved_dir);
    if (directory != nullptr && directory[0] != '\0')
        dos_change_directory(directory);
}

}

void switch_music_dir(int16 enter)
{
    if (enter == 1)
        enter_music_dir();
    else
        leave_music_dir();
}
