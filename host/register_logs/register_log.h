// A register log (S98, VGM) as its player sees it: the chips it writes to, its time base,
// where its commands lie, and one command at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/opn/opn_chip.h"

namespace register_logs {

// Clocks the chips can be driven at, with room to spare (a YM2203 is usually 3-4 MHz, a YM2608
// 8 MHz); a log naming another is damaged.
constexpr uint32_t lowest_chip_clock = 500'000;
constexpr uint32_t highest_chip_clock = 20'000'000;
inline bool playable_clock(uint32_t clock)
{
    return clock >= lowest_chip_clock && clock <= highest_chip_clock;
}

// One chip the log writes to.
struct LogChip {
    opn::ChipType type = opn::ChipType::ym2608;
    uint32_t clock = opn::ym2608_default_clock;
    bool left_muted = false;  // a mono chip panned right by the log
    bool right_muted = false;
};

struct LogLayout {
    std::vector<LogChip> chips;
    uint64_t units_per_second = 1;  // the time base the waits count in
    size_t data_start = 0;
    size_t data_end = 0;  // one past the last byte of commands
    std::optional<size_t> loop_start;
    std::string title;  // UTF-8, empty when the log names none
    // The log's other tag strings (UTF-8) by the names of s98::*_key ("artist", "game", ...),
    // in the order the log holds them.
    std::vector<std::pair<std::string, std::string>> tags;
    double gain = 1.0;  // the log's own volume setting
};

struct LogCommand {
    enum class Kind {
        skip,     // a command for some other chip, or one without effect
        write,    // chip, port, address, data
        memory,   // chip, memory_offset, memory
        wait,     // wait_units
        end,      // end of the commands (a loop point may follow)
        damaged,  // unknown or cut off: the commands end here
    };
    Kind kind = Kind::damaged;
    size_t length = 0;  // bytes the command takes
    int chip = 0;
    int port = 0;
    uint8_t address = 0;
    uint8_t data = 0;
    size_t memory_offset = 0;
    std::span<const uint8_t> memory;
    uint64_t wait_units = 0;
};

// A log's format: its layout, read from the header, and its commands, read one at a time.
class LogFormat {
public:
    virtual ~LogFormat() = default;
    const LogLayout& layout() const { return layout_; }
    // The command at `position` (data_start <= position < data_end).
    virtual LogCommand read_command(size_t position) const = 0;

protected:
    LogLayout layout_;
};

// What reading a log gave: not_this_format (another reader or player may take the bytes), damaged
// (a log of this format that cannot be played), too_large (it unpacks beyond the limit).
enum class ReadResult { ok, not_this_format, damaged, too_large };

struct LogRead {
    ReadResult result = ReadResult::not_this_format;
    std::unique_ptr<LogFormat> format;
};

}  // namespace register_logs
