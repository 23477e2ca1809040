#include "machine/events/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "machine/console/console_services.h"
#include "machine/system/machine.h"

namespace {

void write_all(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result <= 0)
            return;
        written += static_cast<std::size_t>(result);
    }
}

}

void log_event(Machine& machine, std::string_view kind, std::string_view detail)
{
    EventLog& log = machine.event_log;
    if (log.path.empty())
        return;
    // Direct-console text waiting to be logged belongs before this event.
    if (kind != "console")
        console_flush_event_log(machine);
    if (log.descriptor < 0) {
        log.descriptor = ::open(log.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (log.descriptor < 0)
            return;
    }
    MachineTime now = clock_now(machine.clock);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%" PRId64 ".%06" PRId64 "\t", now / 1000000, now % 1000000);
    std::string line = stamp;
    line.append(kind);
    line += '\t';
    line.append(detail);
    line += '\n';
    // One write per line, so lines of several processes never interleave.
    write_all(log.descriptor, line);
}

void close_event_log(EventLog& log)
{
    if (log.descriptor >= 0)
        ::close(log.descriptor);
    log.descriptor = -1;
}
