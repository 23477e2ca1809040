#include "host/register_logs/log_player.h"

#include <algorithm>

#include "host/common/wide_unsigned.h"

namespace register_logs {

LogPlayer::LogPlayer(std::unique_ptr<LogFormat> format, bool loop)
    : format_(std::move(format)), loop_(loop), position_(format_->layout().data_start)
{
}

bool LogPlayer::restart_at_loop()
{
    if (!loop_ || !layout().loop_start || pass_units_ == 0)
        return false;
    position_ = *layout().loop_start;
    pass_units_ = 0;
    return true;
}

// Time passing refills the command credit.
uint64_t LogPlayer::give_time(uint64_t units)
{
    uint64_t per_second = layout().units_per_second;
    wide_unsigned earned = static_cast<wide_unsigned>(units) * commands_per_second + credit_remainder_;
    credit_remainder_ = static_cast<uint64_t>(earned % per_second);
    wide_unsigned credit = credit_ + earned / per_second;
    credit_ = static_cast<uint64_t>(std::min<wide_unsigned>(credit, largest_command_burst));
    pass_units_ = std::min(pass_units_ + units, UINT64_MAX / 2);
    return units;
}

uint64_t LogPlayer::run_to_wait(LogSink& sink)
{
    while (!ended_) {
        if (credit_ == 0) {
            // Held back: a millisecond passes before the next command.
            uint64_t hold = std::max<uint64_t>(1, layout().units_per_second / 1000);
            return give_time(hold);
        }
        if (position_ >= layout().data_end) {
            if (!restart_at_loop())
                ended_ = true;
            continue;
        }
        if (position_ == layout().loop_start)
            sink.mark_loop();
        LogCommand command = format_->read_command(position_);
        --credit_;
        ++commands_run_;
        switch (command.kind) {
        case LogCommand::Kind::write:
            sink.write_register(command.chip, command.port, command.address, command.data);
            break;
        case LogCommand::Kind::memory:
            sink.write_memory(command.chip, command.memory_offset, command.memory);
            break;
        case LogCommand::Kind::skip:
            break;
        case LogCommand::Kind::wait:
            position_ += command.length;
            if (command.wait_units > 0)
                return give_time(command.wait_units);
            continue;
        case LogCommand::Kind::end:
        case LogCommand::Kind::damaged:
            if (!restart_at_loop())
                ended_ = true;
            continue;
        }
        position_ += command.length;
    }
    return 0;
}

}  // namespace register_logs
