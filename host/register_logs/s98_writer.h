// Writing S98 version 3 logs: the demo tunes, the tests and music-render's log export make them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/opn/opn_chip.h"

namespace register_logs {

struct S98Device {
    opn::ChipType type = opn::ChipType::ym2608;
    uint32_t clock = opn::ym2608_default_clock;
    uint32_t panning = 0;  // set bits mute (s98::panning_all_left: the left side is silent)
};

class S98Writer {
public:
    // One sync lasts numerator/denominator seconds.
    S98Writer(uint32_t numerator, uint32_t denominator, std::vector<S98Device> devices);
    void write(int device, int port, uint8_t address, uint8_t data);
    void wait(uint64_t syncs);
    void mark_loop();
    // Forgets the loop point: the log plays once.
    void clear_loop();
    void set_title(const std::string& utf8_title) { title_ = utf8_title; }
    // Further "key=value" lines of the tag (UTF-8), by the names of s98::*_key.
    void set_tags(std::vector<std::pair<std::string, std::string>> tags) { tags_ = std::move(tags); }
    // Bytes of the file so far (the header and the tag included).
    size_t size() const;
    // The whole file: header, device list, the dump ended by its end command, and the tag.
    std::vector<uint8_t> bytes() const;

private:
    uint32_t numerator_;
    uint32_t denominator_;
    std::vector<S98Device> devices_;
    std::vector<uint8_t> dump_;
    long loop_ = -1;
    std::string title_;
    std::vector<std::pair<std::string, std::string>> tags_;
};

}  // namespace register_logs
