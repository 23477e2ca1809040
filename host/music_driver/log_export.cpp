// Each write goes out at its own time, converted to the log's time base: exactly for an S98 (its
// sync is the source's own unit), rounded to the nearest 44100th of a second for a VGM.
#include "host/music_driver/log_export.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <strings.h>

#include "host/common/wide_unsigned.h"
#include "host/music_driver/adpcm_upload.h"
#include "host/music_driver/song_decoder.h"
#include "host/music_driver/writes_pass.h"
#include "host/register_logs/gzip_unpack.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/s98_writer.h"
#include "host/register_logs/vgm_layout.h"
#include "host/register_logs/vgm_writer.h"

namespace {

using register_logs::LogChip;
using register_logs::LogLayout;

// A time base for S98 logs of a source whose own does not fit the header's 32-bit denominator.
constexpr uint64_t fallback_s98_units_per_second = 1'000'000;

// Source time in the log's units, rounded, without drifting over a long song.
class TimeScale {
public:
    // `from_per_second` is the divisor in advance(), so it must not be zero.
    TimeScale(uint64_t from_per_second, uint64_t to_per_second) : from_(from_per_second), to_(to_per_second) { }
    // The log units of a wait of `units` source units.
    uint64_t advance(uint64_t units)
    {
        source_ += units;
        // Scales the total time so far and not this wait alone, so rounding errors never add up.
        // From 1000 to 44100 units a second, ten waits of 1 come to 441, where ten waits rounded
        // one by one to 44 would come to 440. The product can pass 64 bits, hence the wide type;
        // half the divisor is added to round to nearest.
        wide_unsigned scaled = (static_cast<wide_unsigned>(source_) * to_ + from_ / 2) / from_;
        uint64_t step = static_cast<uint64_t>(scaled) - written_;
        written_ = static_cast<uint64_t>(scaled);
        return step;
    }

private:
    uint64_t from_;
    uint64_t to_;
    uint64_t source_ = 0;
    uint64_t written_ = 0;
};

class LogOut : public PassSink {
public:
    explicit LogOut(LogExport& result) : result_(result) { }
    // A refusal counts as full, so a walk that heeds this also ends early when the log can no
    // longer be written.
    bool full() const override { return size() > static_cast<size_t>(largest_song_bytes) || failed(); }
    virtual size_t size() const = 0;
    virtual std::vector<uint8_t> bytes() = 0;
    bool failed() const { return result_.result == LogExport::Result::cannot_express; }

protected:
    // Nothing is thrown: the refusal is left in the shared result, and the code that drives the
    // sink has to ask failed().
    void refuse(const std::string& why)
    {
        result_.result = LogExport::Result::cannot_express;
        result_.notes.push_back(why);
    }
    // The caller's own result, filled in as the pass goes; it must outlive the sink.
    LogExport& result_;
};

// A log out through one of the format writers, its waits scaled to the format's unit.
template <typename Writer> class WriterOut : public LogOut {
public:
    // The wait is only added up here, already in the log's units, and reaches the writer with the
    // next event.
    void wait(uint64_t units) override { waiting_ += time_.advance(units); }
    void loop_point() override
    {
        // The wait so far belongs before the loop point; marked first, it would be repeated on
        // every turn of the loop.
        flush_wait();
        writer_->mark_loop();
    }
    void no_loop() override { writer_->clear_loop(); }
    size_t size() const override { return writer_->size(); }
    std::vector<uint8_t> bytes() override
    {
        // Time after the last write is still held back here and would be missing from the end of
        // the log.
        flush_wait();
        return writer_->bytes();
    }

protected:
    // Leaves `writer_` empty: the derived constructor must make it, from the chips it has
    // gathered, before any other call.
    WriterOut(LogExport& result, uint64_t from, uint64_t to) : LogOut(result), time_(from, to) { }
    // Waits in a row go out as one.
    void flush_wait()
    {
        writer_->wait(waiting_);
        waiting_ = 0;
    }
    std::unique_ptr<Writer> writer_;

private:
    uint64_t waiting_ = 0;
    TimeScale time_;
};

class VgmOut : public WriterOut<register_logs::VgmWriter> {
public:
    VgmOut(const LogLayout& layout, const std::string& title, LogExport& result);
    void write_register(int chip, int port, uint8_t address, uint8_t data) override;
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override;

private:
    struct Slot {
        opn::ChipType type;
        int nth;  // first or second of its type
    };
    std::vector<Slot> slots_;
};

VgmOut::VgmOut(const LogLayout& layout, const std::string& title, LogExport& result)
    : WriterOut(result, layout.units_per_second, register_logs::vgm::samples_per_second)
{
    register_logs::VgmChips chips;
    // Indexed by `opna`: [0] counts the YM2203s, [1] the YM2608s.
    int count[2] = {0, 0};
    for (const LogChip& chip : layout.chips) {
        bool opna = chip.type == opn::ChipType::ym2608;
        // Numbers the chips within their own type: YM2608, YM2203, YM2608 become 0, 0, 1. The
        // slots keep the layout's order, so a write's chip number indexes them directly.
        int nth = count[opna]++;
        slots_.push_back({chip.type, nth});
        // A reference into `chips`: the first chip of a type stores its clock through it, and the
        // second is compared with that stored value.
        uint32_t& first = opna ? chips.ym2608_clock : chips.ym2203_clock;
        if (nth == 0)
            first = chip.clock;
        if (nth == 1) {
            (opna ? chips.two_ym2608 : chips.two_ym2203) = true;
            // A second clock is given only where it differs from the first; equal clocks need just
            // the flag for two chips.
            if (chip.clock != first)
                (opna ? chips.second_ym2608_clock : chips.second_ym2203_clock) = chip.clock;
        }
        if (chip.left_muted || chip.right_muted)
            result.notes.push_back("a VGM has no panning for a YM2203: its chip plays on both sides");
    }
    // The writer is still made after a refusal, but export_log asks failed() before the walk, so a
    // slot numbered 2 or more is never written to.
    if (count[0] > 2 || count[1] > 2)
        refuse("a VGM holds at most two chips of a kind");
    writer_ = std::make_unique<register_logs::VgmWriter>(chips);
    writer_->set_title(title);
    writer_->set_tags(layout.tags);
    // The logarithm needs a gain above zero, and a gain of 1 needs no modifier. A gain of 2 gives
    // one volume_modifier_per_doubling, 0.5 gives minus one, and the result is rounded to a whole
    // step.
    if (layout.gain > 0 && layout.gain != 1.0)
        writer_->set_volume_modifier(
            static_cast<int>(std::lround(std::log2(layout.gain) * register_logs::vgm::volume_modifier_per_doubling)));
}

void VgmOut::write_register(int chip, int port, uint8_t address, uint8_t data)
{
    flush_wait();
    const Slot& slot = slots_[chip];
    // A YM2203 has a single register port, so `port` is not passed on for it.
    if (slot.type == opn::ChipType::ym2203)
        writer_->write_ym2203(slot.nth, address, data);
    else
        writer_->write_ym2608(slot.nth, port, address, data);
}

void VgmOut::write_memory(int chip, size_t offset, std::span<const uint8_t> bytes)
{
    flush_wait();
    // Only the YM2608 has ADPCM memory; a block for a YM2203 is dropped without a note.
    if (slots_[chip].type == opn::ChipType::ym2608)
        writer_->adpcm_block(slots_[chip].nth, static_cast<uint32_t>(offset), bytes);
}

class S98Out : public WriterOut<register_logs::S98Writer> {
public:
    S98Out(const LogLayout& layout, const std::string& title, LogExport& result);
    void write_register(int chip, int port, uint8_t address, uint8_t data) override;
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override;

private:
    std::vector<AdpcmRegisters> adpcm_;  // per chip: what its ADPCM-B registers last held
};

// Any rate up to 4,294,967,295 is kept, which makes the time scale one to one and the waits exact.
// A rate of 8,000,000,000 falls back to microseconds, so waits are then rounded.
uint64_t s98_units_for(uint64_t units_per_second)
{
    return units_per_second <= UINT32_MAX ? units_per_second : fallback_s98_units_per_second;
}

S98Out::S98Out(const LogLayout& layout, const std::string& title, LogExport& result)
    : WriterOut(result, layout.units_per_second, s98_units_for(layout.units_per_second)), adpcm_(layout.chips.size())
{
    std::vector<register_logs::S98Device> devices;
    for (const LogChip& chip : layout.chips) {
        // The two mutes are separate bits, so a chip silent on both sides carries both.
        uint32_t panning = (chip.left_muted ? register_logs::s98::panning_all_left : 0) |
                           (chip.right_muted ? register_logs::s98::panning_all_right : 0);
        devices.push_back({chip.type, chip.clock, panning});
    }
    if (layout.gain != 1.0)
        result.notes.push_back("an S98 has no volume setting: the log plays at the chips' own level");
    // One sync lasts 1 / s98_units_for(...) seconds. The denominator must be the same value the
    // time scale was given above, or the log plays at the wrong speed.
    writer_ = std::make_unique<register_logs::S98Writer>(
        1, static_cast<uint32_t>(s98_units_for(layout.units_per_second)), std::move(devices));
    writer_->set_title(title);
    writer_->set_tags(layout.tags);
}

void S98Out::write_register(int chip, int port, uint8_t address, uint8_t data)
{
    flush_wait();
    // The ADPCM registers are on port 1. Their writes are recorded because write_memory works out
    // an upload's writes from what these registers last held.
    if (port == 1)
        adpcm_[chip].note(address, data);
    writer_->write(chip, port, address, data);
}

// An S98 has no data blocks: the bytes go through the chip's memory registers, as S98 logs
// record such uploads.
void S98Out::write_memory(int chip, size_t offset, std::span<const uint8_t> bytes)
{
    // Checked before anything goes out, so a refused block leaves no part of itself in the log.
    // The refusal also makes full() true.
    if (offset % adpcm_upload_alignment != 0) {
        refuse("its ADPCM data starts at an address an S98 log cannot write to (write a VGM instead)");
        return;
    }
    flush_wait();
    for (const AdpcmWrite& write : adpcm_upload_writes(adpcm_[chip], offset, bytes))
        writer_->write(chip, 1, write.address, write.data);
}

}  // namespace

std::optional<LogKind> log_kind_for(const std::string& output_path)
{
    size_t dot = output_path.rfind('.');
    // A slash after the last dot means that the dot is in a directory's name: "logs.d/song" has no
    // extension.
    if (dot == std::string::npos || output_path.find('/', dot) != std::string::npos)
        return std::nullopt;
    std::string extension = output_path.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "vgm") == 0)
        return LogKind::vgm;
    if (strcasecmp(extension.c_str(), "vgz") == 0)
        return LogKind::vgz;
    if (strcasecmp(extension.c_str(), "s98") == 0)
        return LogKind::s98;
    return std::nullopt;
}

LogExport export_log(register_logs::TimedWrites& writes, LogKind kind, const std::string& title)
{
    LogExport result;
    const LogLayout& layout = writes.layout();
    std::unique_ptr<LogOut> out;
    // VGM and VGZ share one sink; they differ only in the packing at the end.
    if (kind == LogKind::s98)
        out = std::make_unique<S98Out>(layout, title, result);
    else
        out = std::make_unique<VgmOut>(layout, title, result);
    // The constructor may already have refused, for three chips of a type; there is then nothing
    // to walk.
    if (out->failed())
        return result;
    // The limit in source units: at 1000 units a second, 86,400,000.
    auto longest = static_cast<uint64_t>(longest_export_seconds * static_cast<double>(layout.units_per_second));
    WritesPass pass = walk_one_pass(writes, *out, longest);
    // Asked before the end of the pass is looked at: a refusal makes full() true as well and would
    // otherwise be reported as a log that is too large.
    if (out->failed())
        return result;
    if (pass.end == WritesPass::End::full) {
        result.result = LogExport::Result::too_large;
        return result;
    }
    // The walk can reach its end with the last events having taken the log over the limit.
    if (out->size() > static_cast<size_t>(largest_song_bytes)) {
        result.result = LogExport::Result::too_large;
        return result;
    }
    result.cut = pass.end == WritesPass::End::too_long;
    double per_second = static_cast<double>(layout.units_per_second);
    // Lengths come from the source's units, before any rounding to the log's.
    result.seconds = static_cast<double>(pass.length_units) / per_second;
    if (pass.loop_units)
        result.loop_seconds = static_cast<double>(*pass.loop_units) / per_second;
    result.bytes = out->bytes();
    // The size limit was applied to the unpacked log, so a VGZ is held to the same length of song
    // as a VGM.
    if (kind == LogKind::vgz)
        result.bytes = register_logs::gzip_pack(result.bytes);
    return result;
}
