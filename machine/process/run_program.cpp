// run_program(): a DOS program start on the host, with its result as the DOS termination word.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "machine/dos/directories.h"
#include "machine/events/event_log.h"
#include "machine/process/command_tail.h"
#include "machine/process/machine_identity.h"
#include "machine/process/output_pump.h"
#include "machine/process/power.h"
#include "machine/process/program_search.h"
#include "machine/process/residency.h"
#include "machine/process/termination.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

namespace {

constexpr int cannot_start = -1;

// The blocks of this machine's programs: on a shared registry, another machine's never count.
std::set<std::string> live_entry_names(const std::string& registry)
{
    std::set<std::string> names;
    for (const ResidentBlock& block : list_machine_blocks(registry, machine_of_this_process()))
        names.insert(block.entry_name);
    return names;
}

bool registered_since(const std::string& registry, const std::set<std::string>& before)
{
    for (const ResidentBlock& block : list_machine_blocks(registry, machine_of_this_process()))
        if (before.count(block.entry_name) == 0)
            return true;
    return false;
}

std::string run_description(const char* path, const char* const arguments[])
{
    char directory[512];
    std::string text = dos_get_current_directory(directory, sizeof directory) ? directory : "";
    text += "\t";
    text += path ? path : "";
    if (arguments != nullptr && arguments[0] != nullptr)
        for (int i = 1; arguments[i] != nullptr; ++i)
            text += std::string("\t") + arguments[i];
    return text;
}

int finish(Machine& machine, int word)
{
    machine.process.last_termination_word = word;
    log_event(machine, "result", std::to_string(word));
    return word;
}

}

int run_program(const char* path, const char* const arguments[])
{
    Machine& machine = the_machine();
    idle_service_call(machine);
    idle_effect(machine);
    DosState& dos = dos_ready(machine);
    log_event(machine, "run", run_description(path, arguments));

    std::optional<std::string> tail = command_tail_of(arguments);
    std::optional<std::string> host_path = find_program(dos.drives, dos.cursor, path, std::getenv("PATH"));
    if (!tail || !host_path)
        return finish(machine, cannot_start);

    // The program sees what DOS hands over: its name, and the words of the command tail.
    std::vector<std::string> vector{arguments != nullptr && arguments[0] != nullptr ? arguments[0] : path};
    for (std::string& word : command_tail_words(*tail))
        vector.push_back(std::move(word));

    std::string registry = machine_residency_directory(machine);
    std::vector<std::string> settings{std::string(setting_name::residency) + "=" + registry};
    // The started program names the drives as this machine does, a drive it added included.
    std::string drives = machine.config.drive_map;
    if (!dos.added_drive.empty())
        drives += (drives.empty() ? "" : ";") + dos.added_drive;
    if (!drives.empty())
        settings.push_back(std::string(setting_name::drives) + "=" + drives);

    std::set<std::string> before = live_entry_names(registry);
    std::string directory = host_directory_of(dos.drives, dos.cursor, dos.cursor.current_drive);
    StartedProgram started = start_program(*host_path, vector, environment_with(settings), directory);
    if (started.process_id < 0)
        return finish(machine, cannot_start);
    power_note_foreground(started.process_id);
    int status = pump_output_until_exit(machine, started);
    power_note_foreground(0);
    ++machine.process.registry_generation;
    return finish(machine, termination_word(status, registered_since(registry, before)));
}
