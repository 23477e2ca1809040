#include "host/music_driver/writes_pass.h"

namespace {

// Passes the writes on until the loop point comes round a second time.
class PassFilter : public register_logs::LogSink {
public:
    PassFilter(PassSink& sink, const uint64_t& now) : sink_(sink), now_(now) { }
    void write_register(int chip, int port, uint8_t address, uint8_t data) override
    {
        if (!repeated_)
            sink_.write_register(chip, port, address, data);
    }
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override
    {
        if (!repeated_)
            sink_.write_memory(chip, offset, bytes);
    }
    void mark_loop() override
    {
        if (loop_) {
            repeated_ = true;
            return;
        }
        loop_ = now_;
        sink_.loop_point();
    }
    bool repeated() const { return repeated_; }
    std::optional<uint64_t> loop() const { return loop_; }

private:
    PassSink& sink_;
    const uint64_t& now_;
    std::optional<uint64_t> loop_;
    bool repeated_ = false;
};

}  // namespace

WritesPass walk_one_pass(register_logs::TimedWrites& writes, PassSink& sink, uint64_t longest_units)
{
    WritesPass pass;
    uint64_t now = 0;
    PassFilter filter(sink, now);
    for (;;) {
        uint64_t wait = writes.run_to_wait(filter);
        if (filter.repeated() || wait == 0)
            break;
        if (wait > longest_units - now) {
            sink.wait(longest_units - now);
            now = longest_units;
            pass.end = WritesPass::End::too_long;
            break;
        }
        sink.wait(wait);
        now += wait;
        if (sink.full()) {
            pass.end = WritesPass::End::full;
            break;
        }
    }
    pass.length_units = now;
    // A loop that takes no time would repeat for ever without a sound: the song ends instead.
    if (filter.repeated() && filter.loop() && *filter.loop() < now) {
        pass.end = WritesPass::End::looped;
        pass.loop_units = filter.loop();
    } else if (filter.loop()) {
        sink.no_loop();
    }
    return pass;
}
