#include "fuzz/register_log_check.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/music_driver/register_log_decoder.h"
#include "host/register_logs/log_opening.h"
#include "host/register_logs/log_player.h"

namespace {

constexpr size_t largest_unpacked = 1 << 24;
constexpr uint64_t checked_commands = 1 << 16;
constexpr int played_frames = output_sample_rate / 16;

struct CheckingSink : register_logs::LogSink {
    size_t chips = 0;
    void write_register(int chip, int port, uint8_t, uint8_t) override
    {
        if (chip < 0 || static_cast<size_t>(chip) >= chips || port < 0 || port > 1)
            std::abort();
    }
    void write_memory(int chip, size_t, std::span<const uint8_t>) override
    {
        if (chip < 0 || static_cast<size_t>(chip) >= chips)
            std::abort();
    }
};

void check_layout(const register_logs::LogLayout& layout, size_t size)
{
    if (layout.chips.empty() || layout.units_per_second == 0)
        std::abort();
    if (layout.data_start >= layout.data_end || layout.data_end > size)
        std::abort();
    if (layout.loop_start && (*layout.loop_start < layout.data_start || *layout.loop_start >= layout.data_end))
        std::abort();
}

}  // namespace

void check_register_log(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    register_logs::LogRead log = register_logs::open_register_log(bytes, largest_unpacked);
    if (log.result != register_logs::ReadResult::ok)
        return;
    // A packed file unpacks to at most the limit; a plain one is its own size.
    check_layout(log.format->layout(), std::max(size, largest_unpacked));
    register_logs::LogRead again = register_logs::open_register_log(bytes, largest_unpacked);
    CheckingSink sink;
    sink.chips = again.format->layout().chips.size();
    register_logs::LogPlayer player(std::move(again.format), true);
    while (player.commands_run() < checked_commands && player.run_to_wait(sink) != 0) {
    }
    std::unique_ptr<SongDecoder> decoder = make_register_log_decoder(std::move(log.format), true, opn::make_chip);
    std::vector<int16_t> stereo(static_cast<size_t>(played_frames) * 2);
    int produced = decoder->render(stereo.data(), played_frames);
    if (produced < 0 || produced > played_frames)
        std::abort();
}
