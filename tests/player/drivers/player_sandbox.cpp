#include "player_sandbox.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/built_paths.h"
#include "tests/support/text_helpers.h"

namespace {

bool is_zombie(pid_t pid)
{
    std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

}

PlayerSandbox::PlayerSandbox()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-run-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    root = made ? made : pattern;
    drive_a = root / "a";
    drive_b = root / "b";
    program_dir = root / "prog";
    residency = root / "residency";
    for (const auto& directory : {drive_a, drive_b, program_dir, residency})
        std::filesystem::create_directories(directory);
    // A registry only this user can write, whatever the umask: the machine trusts no other.
    std::filesystem::permissions(residency, std::filesystem::perms::owner_all);
    std::error_code failed;
    std::filesystem::create_hard_link(built_player(), player_path(), failed);
    if (failed)
        std::filesystem::copy_file(built_player(), player_path());
}

PlayerSandbox::~PlayerSandbox()
{
    end_leftover_processes();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void PlayerSandbox::write_file(const std::filesystem::path& path, const std::string& text) const
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << text;
}

void PlayerSandbox::install_double(const std::string& double_binary, const std::filesystem::path& where) const
{
    std::filesystem::create_directories(where.parent_path());
    std::error_code ignored;
    std::filesystem::remove(where, ignored);
    std::filesystem::create_symlink(double_binary, where);
}

void PlayerSandbox::write_config(const std::string& text) const
{
    write_file(program_dir / "mp.cfg", text);
}

std::filesystem::path PlayerSandbox::write_playlist(const std::string& text) const
{
    std::filesystem::path path = root / "TEST.MDF";
    write_file(path, text);
    return path;
}

std::vector<std::string> PlayerSandbox::environment_entries() const
{
    std::vector<std::string> entries = environment_without_run_settings({});
    entries.push_back("PC98_FRONT=headless");
    entries.push_back("PC98_CLOCK=virtual");
    entries.push_back("PC98_EVENT_LOG=" + event_log_path().string());
    entries.push_back("PC98_SNAPSHOT_DIR=" + root.string());
    entries.push_back("PC98_RESIDENCY=" + residency.string());
    entries.push_back("PC98_DRIVES=A=" + drive_a.string() + ";B=" + drive_b.string());
    entries.push_back("PC98_SCENARIO=" + scenario);
    entries.push_back("DOUBLE_LOG=" + call_log_path().string());
    entries.push_back("DOUBLE_RULES_TEXT=" + rules);
    entries.push_back("DOUBLE_TIMEOUT=30");
    // A chosen entry takes the place of its namesake.
    for (const std::string& extra : environment) {
        std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(entries, [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
        entries.push_back(extra);
    }
    return entries;
}

ProgramCall PlayerSandbox::player_call(const std::vector<std::string>& arguments) const
{
    ProgramCall call;
    call.program = player_path().string();
    call.arguments = arguments;
    call.environment = environment_entries();
    call.inherit_environment = false;
    call.working_directory = root.string();
    call.timeout_seconds = 60;
    return call;
}

ProgramResult PlayerSandbox::run_player(const std::vector<std::string>& arguments) const
{
    return run_built_program(player_call(arguments));
}

std::vector<RecordedCall> PlayerSandbox::recorded_calls() const
{
    std::vector<RecordedCall> calls;
    for (const std::string& line : split(read_text_file(call_log_path()), '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 2)
            continue;
        RecordedCall call{fields[0], fields[1], {fields.begin() + 2, fields.end()}};
        calls.push_back(call);
    }
    return calls;
}

std::string PlayerSandbox::event_log_text() const
{
    return read_text_file(event_log_path());
}

std::vector<std::string> PlayerSandbox::events() const
{
    std::vector<std::string> kinds_and_details;
    for (const std::string& line : split(event_log_text(), '\n')) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            kinds_and_details.push_back(line.substr(tab + 1));
    }
    return kinds_and_details;
}

std::vector<pid_t> PlayerSandbox::live_processes() const
{
    std::vector<pid_t> found;
    std::string marker = "DOUBLE_LOG=" + call_log_path().string();
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return found;
    while (dirent* entry = ::readdir(processes)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == ::getpid())
            continue;
        std::string environment_block = read_text_file("/proc/" + std::to_string(pid) + "/environ");
        for (const std::string& variable : split(environment_block, '\0'))
            if (variable == marker && !is_zombie(pid)) {
                found.push_back(pid);
                break;
            }
    }
    ::closedir(processes);
    return found;
}

void PlayerSandbox::end_leftover_processes() const
{
    for (pid_t pid : live_processes())
        ::kill(pid, SIGKILL);
}

std::string built_player()
{
    return built::tavrix;
}
std::string built_driver_double()
{
    return built::driver_double;
}
std::string built_companion_double()
{
    return built::companion_double;
}
std::string built_mouse_double()
{
    return built::mouse_double;
}
