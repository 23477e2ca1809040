#include "machine/process/power.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/process/machine_identity.h"
#include "machine/process/registry_folder.h"
#include "machine/process/residency.h"
#include "machine/system/machine.h"

namespace {

// The supply reads these fixed records; a write of this size never interleaves.
struct ForegroundNote {
    char identity[64];
};

constexpr int supply_notes_descriptor = 3;
constexpr int supply_done_descriptor = 4;
constexpr int power_off_wait_milliseconds = 3000;

struct Power {
    bool on = false;
    std::string registry;
    bool owned = false;
    int notes = -1;  // the machine's end of the notes: the supply sees it close when the machine ends
    int done = -1;   // read end: ends when the supply has finished
};

Power power;

bool write_note(int descriptor, const std::string& identity)
{
    ForegroundNote note{};
    std::snprintf(note.identity, sizeof note.identity, "%s", identity.c_str());
    ssize_t written;
    // A supply that is gone must not take the machine with it (no SIGPIPE).
    while ((written = ::send(descriptor, &note, sizeof note, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return written == static_cast<ssize_t>(sizeof note);
}

void quiet_signals()
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    for (int number : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        ::sigaction(number, &ignore, nullptr);
}

// The supply: waits for the machine's end (the notes pipe closes), then powers it off.
[[noreturn]] void run_supply(const std::string& registry, bool owned, const std::string& machine)
{
    std::string foreground;
    ForegroundNote note{};
    for (;;) {
        ssize_t length = ::recv(supply_notes_descriptor, &note, sizeof note, MSG_WAITALL);
        if (length < 0 && errno == EINTR)
            continue;
        if (length != static_cast<ssize_t>(sizeof note))
            break;
        note.identity[sizeof note.identity - 1] = '\0';
        foreground = note.identity;
    }
    power_off_registry(registry, owned, machine, foreground);
    ::_exit(0);
}

void start_supply(const std::string& registry, bool owned)
{
    int notes[2], done[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, notes) != 0)
        return;
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(notes[0]);
        ::close(notes[1]);
        return;
    }
    std::string machine = identity_of_this_process();
    std::fflush(nullptr);
    pid_t first = ::fork();
    if (first == 0) {
        // Its own session, away from the terminal's signals, and not the machine's child.
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        quiet_signals();
        // Holding no directory and no terminal of the machine's.
        if (::chdir("/") != 0) {
        }
        int null_device = ::open("/dev/null", O_RDWR);
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(null_device, standard);
        // Moved out of the way first, so neither lands on the other's place.
        constexpr int out_of_the_way = 16;
        int notes_end = ::fcntl(notes[0], F_DUPFD, out_of_the_way);
        int done_end = ::fcntl(done[1], F_DUPFD, out_of_the_way);
        ::dup2(notes_end, supply_notes_descriptor);
        ::dup2(done_end, supply_done_descriptor);
        ::close_range(supply_done_descriptor + 1, ~0U, 0);
        run_supply(registry, owned, machine);
    }
    ::close(notes[0]);
    ::close(done[1]);
    if (first < 0) {
        ::close(notes[1]);
        ::close(done[0]);
        return;
    }
    while (::waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
    }
    power.notes = notes[1];
    power.done = done[0];
    power.registry = registry;
    power.owned = owned;
    power.on = true;
}

}

void power_on(MachineConfig& config)
{
    bool owned = true;
    if (!config.residency_dir.empty()) {
        make_private_directories(config.residency_dir);
        if (registry_folder_trusted(config.residency_dir, true))
            owned = false;
        else
            std::fprintf(stderr,
                         "machine: PC98_RESIDENCY=%s is not a private directory of this user; "
                         "resident programs register in a registry of this machine instead\n",
                         config.residency_dir.c_str());
    }
    if (owned) {
        config.residency_dir = make_private_registry();
        if (config.residency_dir.empty()) {
            std::fprintf(stderr, "machine: no registry for resident programs can be made\n");
            return;
        }
    }
    ::setenv(setting_name::residency, config.residency_dir.c_str(), 1);
    ::setenv(setting_name::machine, identity_of_this_process().c_str(), 1);
    start_supply(config.residency_dir, owned);
}

void power_note_foreground(pid_t process_id)
{
    if (!power.on)
        return;
    std::string identity;
    if (process_id > 0)
        identity = std::to_string(process_id) + "-" + std::to_string(process_start_time(process_id).value_or(0));
    write_note(power.notes, identity);
}

void power_off()
{
    if (!power.on)
        return;
    power.on = false;
    pollfd finished{power.done, POLLIN, 0};
    // A supply that someone ended early cannot do it; the machine, still here, does it itself.
    bool supply_gone = ::poll(&finished, 1, 0) > 0;
    ::close(power.notes);
    if (supply_gone) {
        ::close(power.done);
        power_off_registry(power.registry, power.owned, identity_of_this_process(), "");
        return;
    }
    char byte;
    while (::poll(&finished, 1, power_off_wait_milliseconds) > 0 && ::read(power.done, &byte, 1) > 0) {
    }
    ::close(power.done);
}
