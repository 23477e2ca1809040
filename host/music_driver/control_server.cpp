// Non-blocking callers on the listening socket, each with its deadline.
#include "host/music_driver/control_server.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "host/music_driver/monotonic_clock.h"

namespace {

constexpr size_t longest_request = 8192;

void drop_caller(ControlServer& server, size_t index)
{
    ::close(server.callers[index].socket);
    server.callers.erase(server.callers.begin() + static_cast<long>(index));
}

void accept_callers(ControlServer& server)
{
    for (;;) {
        int socket = ::accept4(server.listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0)
            return;
        if (server.callers.size() >= most_callers) {
            auto silent = std::find_if(server.callers.begin(), server.callers.end(),
                                       [](const Caller& caller) { return !caller.complete; });
            if (silent == server.callers.end()) {
                ::close(socket);
                continue;
            }
            drop_caller(server, static_cast<size_t>(silent - server.callers.begin()));
        }
        server.callers.push_back(Caller{socket, "", monotonic_seconds() + caller_time_seconds, false});
    }
}

// Reads what has come; false when the caller is to be dropped.
bool read_caller(ControlServer& server, Caller& caller)
{
    char buffer[1024];
    for (;;) {
        ssize_t got = ::recv(caller.socket, buffer, sizeof buffer, 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        caller.received.append(buffer, static_cast<size_t>(got));
        size_t end = caller.received.find('\n');
        if (end != std::string::npos) {
            caller.received.resize(end);
            caller.complete = true;
            server.requests.push_back(caller.socket);
            return true;
        }
        if (caller.received.size() > longest_request)
            return false;
    }
}

}  // namespace

void add_control_polls(const ControlServer& server, std::vector<pollfd>& polls)
{
    polls.push_back({server.listening, POLLIN, 0});
    for (const Caller& caller : server.callers)
        polls.push_back({caller.complete ? -1 : caller.socket, POLLIN, 0});
}

void serve_control_polls(ControlServer& server, const std::vector<pollfd>& polls, size_t first)
{
    // Callers first: accepting changes the list the poll entries were made from.
    double now = monotonic_seconds();
    size_t count = server.callers.size();
    for (size_t index = count; index-- > 0;) {
        Caller& caller = server.callers[index];
        if (caller.complete)
            continue;
        const pollfd& entry = polls[first + 1 + index];
        bool keep = (entry.revents == 0 || read_caller(server, caller)) && (caller.complete || now < caller.deadline);
        if (!keep)
            drop_caller(server, index);
    }
    if (polls[first].revents & POLLIN)
        accept_callers(server);
}

double next_caller_deadline(const ControlServer& server)
{
    double next = 1e18;
    for (const Caller& caller : server.callers) {
        if (!caller.complete)
            next = std::min(next, caller.deadline);
    }
    return next;
}

bool next_request(ControlServer& server, int& socket, std::string& line)
{
    while (!server.requests.empty()) {
        socket = server.requests.front();
        server.requests.pop_front();
        for (const Caller& caller : server.callers) {
            if (caller.socket == socket) {
                line = caller.received;
                return true;
            }
        }
    }
    return false;
}

void answer_caller(ControlServer& server, int socket, const std::string& reply)
{
    std::string line = reply + "\n";
    ssize_t sent = ::send(socket, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent;
    for (size_t index = 0; index < server.callers.size(); ++index) {
        if (server.callers[index].socket == socket) {
            drop_caller(server, index);
            return;
        }
    }
}

void close_control_server(ControlServer& server)
{
    while (!server.callers.empty())
        drop_caller(server, server.callers.size() - 1);
    server.requests.clear();
    if (server.listening >= 0)
        ::close(server.listening);
    server.listening = -1;
}
