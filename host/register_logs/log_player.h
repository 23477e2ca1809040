// Walks a register log's commands in time: writes go to the sink, waits come back to the caller.
#pragma once
#include <cstdint>
#include <memory>

#include "host/register_logs/register_log.h"
#include "host/register_logs/timed_writes.h"

namespace register_logs {

// A log may run at most this many commands in a second of its time, with this many at one
// instant, far more than a chip's bus takes; beyond that it is held back until time passes,
// so a log of commands without waits cannot hold the player.
constexpr uint64_t commands_per_second = uint64_t{1} << 20;
constexpr uint64_t largest_command_burst = uint64_t{1} << 20;

class LogPlayer : public TimedWrites {
public:
    LogPlayer(std::unique_ptr<LogFormat> format, bool loop);
    const LogLayout& layout() const override { return format_->layout(); }

    // Runs the commands up to the next wait and returns its length in the layout's time units;
    // 0 when the log has ended (its end without a loop, or a loop that takes no time).
    uint64_t run_to_wait(LogSink& sink) override;
    // Commands run so far, loops included.
    uint64_t commands_run() const { return commands_run_; }

private:
    bool restart_at_loop();
    uint64_t give_time(uint64_t units);

    std::unique_ptr<LogFormat> format_;
    bool loop_;
    bool ended_ = false;
    size_t position_;
    uint64_t pass_units_ = 0;  // time of the current pass, to refuse a loop that takes none
    uint64_t credit_ = largest_command_burst;
    uint64_t credit_remainder_ = 0;
    uint64_t commands_run_ = 0;
};

}  // namespace register_logs
