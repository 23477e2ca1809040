// A throw-away installation for running the real tavrix: drives, mp.cfg, playlist, doubles, logs.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

// One recorded run of a double: its name, the host directory it ran in, its arguments.
struct RecordedCall {
    std::string program;
    std::string directory;
    std::vector<std::string> arguments;
};

class PlayerSandbox {
public:
    PlayerSandbox();
    ~PlayerSandbox();
    PlayerSandbox(const PlayerSandbox&) = delete;
    PlayerSandbox& operator=(const PlayerSandbox&) = delete;

    std::filesystem::path root;
    std::filesystem::path drive_a;      // A:
    std::filesystem::path drive_b;      // B:
    std::filesystem::path program_dir;  // where TAVRIX.EXE and mp.cfg live
    std::filesystem::path residency;    // the machine's residency registry

    // Creates the file (and its directories) with `text`.
    void write_file(const std::filesystem::path& path, const std::string& text) const;
    // Installs the double binary `double_binary` at `where` (directories created).
    void install_double(const std::string& double_binary, const std::filesystem::path& where) const;
    void write_config(const std::string& text) const;
    std::filesystem::path write_playlist(const std::string& text) const;

    // Rules for the doubles (DOUBLE_RULES_TEXT) and the scripted input of the headless front.
    std::string rules;
    std::string scenario;
    // Extra environment entries, "NAME=value".
    std::vector<std::string> environment;

    // A run of the installed tavrix with `arguments` (after element 0) in the sandbox's
    // environment and folder.
    ProgramCall player_call(const std::vector<std::string>& arguments) const;
    ProgramResult run_player(const std::vector<std::string>& arguments) const;

    std::vector<RecordedCall> recorded_calls() const;
    // "<kind>\t<detail>" of every event of the log, machine times left off.
    std::vector<std::string> events() const;
    std::string event_log_text() const;
    // Processes started by this sandbox's runs that are still alive (zombies not counted).
    std::vector<pid_t> live_processes() const;

    std::filesystem::path player_path() const { return program_dir / "TAVRIX.EXE"; }
    std::filesystem::path call_log_path() const { return root / "calls.log"; }
    std::filesystem::path event_log_path() const { return root / "events.log"; }

    std::vector<std::string> environment_entries() const;

private:
    void end_leftover_processes() const;
};

// Paths of the built binaries, given by the build.
std::string built_player();
std::string built_driver_double();
std::string built_companion_double();
std::string built_mouse_double();
