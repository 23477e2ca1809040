#include "player/drivers/driver_choice.h"

#include <cstring>

#include "machine/system/runtime.h"
#include "player/drivers/driver_messages.h"
#include "player/drivers/driver_session.h"

namespace {

constexpr int default_driver_row = 1;
constexpr char default_driver_executable[] = "SOLANV3.EXE";
constexpr char helper_executable[] = "razeva3ru.exe";

char ascii_upper(char character)
{
    if (character >= 'a' && character <= 'z')
        return static_cast<char>(character - 'a' + 'A');
    return character;
}

bool equal_ignoring_ascii_case(const char* left, const char* right)
{
    for (; *left != '\0' && *right != '\0'; ++left, ++right)
        if (ascii_upper(*left) != ascii_upper(*right))
            return false;
    return *left == *right;
}

void copy_path(char* target, const char* source)
{
    std::size_t length = std::strlen(source);
    if (length > dos_path_size - 1)
        length = dos_path_size - 1;
    std::memcpy(target, source, length);
    target[length] = '\0';
}

}

void choose_driver()
{
    for (int16 index = first_compared_index; index <= last_compared_index; ++index) {
        const DriverTableRow& row = driver_table.rows[index + 1];  // rows[] counts from row 1
        if (equal_ignoring_ascii_case(play_settings.driver_name, row.executable)) {
            copy_path(driver_table.driver_path, row.path);
            driver_table.driver_index = index;
            driver_table.uses_helper_program = 0;
            return;
        }
    }
    driver_table.driver_index = default_driver_index;
    copy_path(driver_table.driver_path, driver_table.rows[default_driver_row].path);
}

bool derive_helper_path(const char*& failure_message)
{
    driver_table.helper_path[0] = '\0';
    const char* found = std::strstr(driver_table.driver_path, default_driver_executable);
    if (found == nullptr) {
        failure_message = helper_not_configured_message;
        return false;
    }
    std::size_t directory_length = static_cast<std::size_t>(found - driver_table.driver_path);
    if (directory_length + sizeof helper_executable > sizeof driver_table.helper_path) {
        failure_message = helper_path_too_long_message;
        return false;
    }
    std::memcpy(driver_table.helper_path, driver_table.driver_path, directory_length);
    std::memcpy(driver_table.helper_path + directory_length, helper_executable, sizeof helper_executable);
    return true;
}

bool locate_default_driver()
{
    // The music drivers' rows (not the mouse driver's); each path is a folder, a backslash and the executable.
    char folders[driver_row_count][dos_path_size];
    const char* folder_list[driver_row_count + 1];
    int count = 0;
    for (int row = 1; row < mouse_driver_row; ++row) {
        const DriverTableRow& entry = driver_table.rows[row];
        std::size_t length = std::strlen(entry.path);
        std::size_t name_length = std::strlen(entry.executable) + 1;
        if (length <= name_length)
            continue;
        std::memcpy(folders[count], entry.path, length - name_length);
        folders[count][length - name_length] = '\0';
        folder_list[count] = folders[count];
        ++count;
    }
    folder_list[count] = nullptr;
    return dos_find_installed_program(play_settings.driver_name, folder_list, driver_session.default_driver,
                                      sizeof driver_session.default_driver);
}
