// The music driver program: one run installs, plays, fades, stops or releases, by its arguments.
#include <string>
#include <sys/stat.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/control_channel.h"
#include "host/music_driver/driver_command.h"
#include "host/music_driver/driver_messages.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/driver_wire.h"
#include "host/music_driver/music_file_names.h"
#include "host/music_driver/owner_watch.h"
#include "host/music_driver/resident_driver.h"
#include "host/music_driver/resident_release.h"

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

int fail(int code, const char* message)
{
    print_line(standard_error, message);
    return code;
}

int install(const DriverRow& row, const DriverCommand& command, pid_t resident)
{
    if (resident > 0) {
        print_line(standard_output, row.executable, " ");
        print_line(standard_output, driver_messages.already_resident);
        return result_success;
    }
    switch (install_resident_driver(row, command.settings, owner_of_this_run())) {
    case resident_ready:
        break;
    case resident_ready_silent:
        print_line(standard_error, driver_messages.silent_output);
        break;
    case resident_no_block:
        return fail(result_not_enough_memory, driver_messages.not_enough_memory);
    case resident_no_socket:
        return fail(result_not_resident, driver_messages.no_socket);
    case resident_no_audio:
        return fail(result_not_resident, driver_messages.no_output);
    default:
        return fail(result_not_resident, driver_messages.no_resident_program);
    }
    print_line(standard_output, driver_messages.installed);
    return result_success;
}

int release(pid_t resident)
{
    if (resident <= 0)
        return fail(result_not_resident, driver_messages.not_resident);
    end_resident_process(resident);
    print_line(standard_output, driver_messages.released);
    return result_success;
}

// A reply of the resident part: its result after its notices, or "not resident" when it did not
// answer.
int relay(const DriverRow& row, const std::string& request)
{
    std::string line;
    std::optional<DriverReply> reply;
    if (send_control_request(control_socket_path(row.executable), request, line))
        reply = read_reply_line(line);
    if (!reply)
        return fail(result_not_resident, driver_messages.not_resident);
    for (const std::string& notice : reply->notices)
        print_line(standard_output, shift_jis_for_utf8(notice).c_str());
    return reply->code;
}

int play(const DriverRow& row, const DriverCommand& command)
{
    if (row.needs_companion && find_live_block(companion_block_name) <= 0)
        return fail(result_companion_missing, driver_messages.companion_missing);
    std::optional<std::string> path = find_music_file(command.file_name);
    if (!path)
        return fail(result_file_not_found, driver_messages.file_not_found);
    struct stat info { };
    if (stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail(result_not_playable, driver_messages.not_playable);
    int code = relay(row, play_request_line(*path, command.number_text));
    switch (code) {
    case result_not_playable:
        return fail(code, driver_messages.not_playable);
    case result_number_out_of_range:
        return fail(code, driver_messages.number_out_of_range);
    case result_not_enough_memory:
        return fail(code, driver_messages.not_enough_memory);
    default:
        return code;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    const DriverRow* row = driver_row_for(argc > 0 ? argv[0] : nullptr);
    if (row == nullptr)
        return fail(result_bad_option, driver_messages.unknown_row);
    DriverCommand command = read_driver_command(argc, argv);
    pid_t resident = find_live_block(row->executable);
    switch (command.action) {
    case DriverAction::help:
        for (const char* const* line = driver_messages.usage; *line != nullptr; ++line)
            print_line(standard_output, *line);
        return result_success;
    case DriverAction::bad_option:
        print_line(standard_error, driver_messages.bad_option, command.bad_word.c_str());
        return result_bad_option;
    case DriverAction::install:
        if (resident > 0 && row->release_without_arguments && !command.had_arguments)
            return release(resident);
        return install(*row, command, resident);
    case DriverAction::release:
        return release(resident);
    case DriverAction::fade:
        if (resident <= 0)
            return fail(result_not_resident, driver_messages.not_resident);
        return relay(*row, fade_request_line());
    case DriverAction::stop:
        if (resident <= 0)
            return fail(result_not_resident, driver_messages.not_resident);
        return relay(*row, stop_request_line());
    case DriverAction::play:
        if (resident <= 0)
            return fail(result_not_resident, driver_messages.not_resident);
        return play(*row, command);
    }
    return result_success;
}
