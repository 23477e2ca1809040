// Where the driver's register writes go: the sink of the timed writes, with the mirror of the
// SSG mixer the driver reads back, and the timers told of their loads.
#pragma once
#include <cstdint>

#include "host/m_songs/driver_timers.h"
#include "host/register_logs/timed_writes.h"

namespace m_songs {

class RegisterOutput {
public:
    explicit RegisterOutput(DriverTimers& timers) : timers_(timers) { }
    void attach(register_logs::LogSink* sink) { sink_ = sink; }
    register_logs::LogSink* sink() const { return sink_; }
    void write(int port, uint8_t address, uint8_t data);
    uint8_t mixer() const { return mixer_; }

private:
    DriverTimers& timers_;
    register_logs::LogSink* sink_ = nullptr;
    uint8_t mixer_ = 0xBF;
};

}  // namespace m_songs
