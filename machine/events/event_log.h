// The event log of a run: one line per observable event, for tests and automation (PC98_EVENT_LOG).
#pragma once
#include <string>
#include <string_view>

struct Machine;

struct EventLog {
    std::string path;     // empty: no log
    int descriptor = -1;  // opened on the first event, appended to by every process of the run
};

// Writes "<machine time in seconds, 6 decimals>\t<kind>\t<detail>\n"; nothing when no log is set.
void log_event(Machine& machine, std::string_view kind, std::string_view detail);
// Closes the log descriptor (at the end of the run).
void close_event_log(EventLog& log);
