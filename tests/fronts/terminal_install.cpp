#include "tests/fronts/terminal_install.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/built_paths.h"

namespace {

void write_file(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

void copy_file(const std::string& from, const std::string& to)
{
    write_file(to, read_text_file(from), 0755);
}

std::string playlist_head(const std::string& play_time)
{
    return "[states]\r\ngametitle = TermTest\r\npath = D:\\MUSIC\r\ndriver = TOLMA.COM\r\ntime = " + play_time +
           "\r\nfade_time = 1\r\n[files]\r\n";
}

std::string marker(const TerminalInstall& install)
{
    return "TAVRIX_TERMINAL_TEST=" + install.root;
}

}

void create_install(TerminalInstall& install, const std::vector<std::string>& config_lines)
{
    char pattern[] = "/tmp/tavrix-terminal-XXXXXX";
    install.root = mkdtemp(pattern);
    for (const char* folder : {"/bin", "/drv", "/music", "/residency"})
        mkdir((install.root + folder).c_str(), 0755);
    copy_file(built::tavrix, install.root + "/bin/tavrix");
    std::string config;
    for (const std::string& line : config_lines)
        config += line + "\r\n";
    write_file(install.root + "/bin/mp.cfg", config);
    symlink(built::driver_double, (install.root + "/drv/TOLMA.COM").c_str());
    symlink(built::mouse_double, (install.root + "/drv/MOUSE.COM").c_str());
    std::string playlist = playlist_head(install.play_time);
    for (int song = 1; song <= install.songs; ++song) {
        std::string name = "SONG" + std::to_string(song) + ".M";
        write_file(install.root + "/music/" + name, "song");
        playlist += name + " : Song " + std::to_string(song) + "\r\n";
    }
    write_file(install.root + "/music/TEST.MDF", playlist);
    const std::string& root = install.root;
    std::string extra;
    for (const std::string& assignment : install.environment)
        extra += " '" + assignment + "'";
    write_file(root + "/run.sh",
               "#!/bin/sh\n"
               "stty -a > " +
                   root +
                   "/stty.before\n"
                   "cd /\n"
                   "env PC98_FRONT=terminal PC98_DRIVES='D=" +
                   root + "'" + (install.named_registry ? " PC98_RESIDENCY=" + root + "/residency" : std::string()) +
                   " DOUBLE_LOG=" + root + "/calls.log " + marker(install) + extra + " " + root +
                   "/bin/tavrix 'D:\\MUSIC\\TEST.MDF'\n"
                   "status=$?\n"
                   "stty -a > " +
                   root +
                   "/stty.after\n"
                   "echo $status > " +
                   root + "/status.new && mv " + root + "/status.new " + root +
                   "/status\n"
                   "exec sleep 120\n",
               0755);
    install.tmux.socket = "tavrix-front-" + std::to_string(getpid()) + "-" + root.substr(root.size() - 6);
}

bool start_player(TerminalInstall& install, int width, int height)
{
    return tmux_start(install.tmux, width, height, {"/bin/sh", install.root + "/run.sh"}, {});
}

int player_status(const TerminalInstall& install)
{
    std::string text = read_text_file(install.root + "/status");
    return text.empty() ? -1 : std::atoi(text.c_str());
}

namespace {

std::vector<int> processes_with(const std::string& needle, const char* proc_file)
{
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc)) {
        int pid = std::atoi(entry->d_name);
        if (pid <= 0 || pid == getpid())
            continue;
        std::string content = read_text_file("/proc/" + std::string(entry->d_name) + "/" + proc_file);
        for (std::size_t start = 0; start < content.size();) {
            std::size_t end = content.find('\0', start);
            if (end == std::string::npos)
                end = content.size();
            if (content.compare(start, end - start, needle) == 0) {
                found.push_back(pid);
                break;
            }
            start = end + 1;
        }
    }
    closedir(proc);
    return found;
}

}

int player_process(const TerminalInstall& install)
{
    std::string binary = install.root + "/bin/tavrix";
    for (int pid : processes_with(binary, "cmdline"))
        if (read_text_file("/proc/" + std::to_string(pid) + "/cmdline").rfind(binary, 0) == 0)
            return pid;
    return 0;
}

std::vector<int> leftover_processes(const TerminalInstall& install)
{
    return processes_with(marker(install), "environ");
}

std::vector<std::string> registry_entries(const TerminalInstall& install)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir((install.root + "/residency").c_str())) {
        while (dirent* entry = readdir(directory))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

void remove_install(TerminalInstall& install)
{
    tmux_stop(install.tmux);
    if (install.root.empty())
        return;
    // A clean run leaves nothing; after a forced end, what it left is ended here.
    if (!wait_until([&] { return leftover_processes(install).empty(); }, 2)) {
        for (int pid : leftover_processes(install))
            kill(pid, SIGKILL);
        wait_until([&] { return leftover_processes(install).empty(); }, 2);
    }
    run_and_collect({"rm", "-rf", install.root});
    install.root.clear();
}

std::string screen_row(const std::string& screen, int row)
{
    std::istringstream lines(screen);
    std::string line;
    for (int index = 0; std::getline(lines, line); ++index)
        if (index == row)
            return line;
    return {};
}
