// The resident side of the control socket: every caller is read as its bytes come, so a caller
// that connects and says nothing holds up nobody; it is dropped when its time is up.
#pragma once
#include <deque>
#include <poll.h>
#include <string>
#include <vector>

struct Caller {
    int socket = -1;
    std::string received;
    double deadline = 0;    // monotonic seconds by which its request line must be complete
    bool complete = false;  // a whole request line has come; it waits for its answer
};

struct ControlServer {
    int listening = -1;
    std::vector<Caller> callers;
    std::deque<int> requests;  // sockets of complete callers, oldest first
};

// Seconds a caller has to send its line.
constexpr double caller_time_seconds = 5.0;
// Callers served at once; a newcomer beyond them pushes out the oldest one still silent.
constexpr size_t most_callers = 32;

// Poll entries for the listening socket and every caller still sending.
void add_control_polls(const ControlServer& server, std::vector<pollfd>& polls);
// Accepts, reads and drops callers by the poll results (`polls` as add_control_polls made them).
void serve_control_polls(ControlServer& server, const std::vector<pollfd>& polls, size_t first);
// The earliest caller deadline, or a large number when none waits.
double next_caller_deadline(const ControlServer& server);

// The request line of the oldest complete caller; false when none.
bool next_request(ControlServer& server, int& socket, std::string& line);
// Sends the answer (a reply line) and lets the caller go.
void answer_caller(ControlServer& server, int socket, const std::string& reply);
void close_control_server(ControlServer& server);
