// The commands of a VGM file, read for the YM2203 and YM2608 and skipped for every other chip.
#pragma once
#include "host/register_logs/log_bytes.h"
#include "host/register_logs/register_log.h"

namespace register_logs {

// Which of the layout's chips each command family writes to: first and second chip, -1 for none.
struct VgmChipSlots {
    int ym2203[2] = {-1, -1};
    int ym2608[2] = {-1, -1};
};

class VgmCommands : public LogFormat {
public:
    explicit VgmCommands(std::string bytes) : bytes_(std::move(bytes)) { }
    const LogBytes& bytes() const { return bytes_; }
    VgmChipSlots& slots() { return slots_; }
    void set_layout(LogLayout layout, uint32_t version)
    {
        layout_ = std::move(layout);
        version_ = version;
    }
    LogCommand read_command(size_t position) const override;

private:
    LogCommand chip_write(size_t position, int chip, int port) const;
    LogCommand data_block(size_t position) const;
    size_t skipped_length(uint8_t code) const;

    LogBytes bytes_;
    VgmChipSlots slots_;
    uint32_t version_ = 0;
};

}  // namespace register_logs
