// Writing VGM 1.71 logs for the YM2203 and YM2608: the demo tunes, the tests and music-render's
// log export make them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace register_logs {

struct VgmChips {
    uint32_t ym2203_clock = 0;  // 0: no chip of the type
    uint32_t ym2608_clock = 0;
    bool two_ym2203 = false;
    bool two_ym2608 = false;
    uint32_t second_ym2203_clock = 0;  // 0: the first one's
    uint32_t second_ym2608_clock = 0;
};

class VgmWriter {
public:
    explicit VgmWriter(VgmChips chips);
    // `chip` 0 or 1 for the first or second of a type.
    void write_ym2203(int chip, uint8_t address, uint8_t data);
    void write_ym2608(int chip, int port, uint8_t address, uint8_t data);
    // A YM2608 ADPCM memory data block starting at `address`.
    void adpcm_block(int chip, uint32_t address, std::span<const uint8_t> data);
    void wait(uint64_t samples);
    void mark_loop();
    // Forgets the loop point: the log plays once.
    void clear_loop();
    void set_title(const std::string& utf8_title) { title_ = utf8_title; }
    // The tag's other names (UTF-8), by the names of s98::*_key; those it has no field for are left out.
    void set_tags(std::vector<std::pair<std::string, std::string>> tags) { tags_ = std::move(tags); }
    // The header's volume modifier: 32 steps a doubling, -64 to 192.
    void set_volume_modifier(int modifier) { volume_modifier_ = modifier; }
    // Bytes of the file so far (the header and the tag included).
    size_t size() const;
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint8_t> tag() const;
    void write_extra_header(std::vector<uint8_t>& out) const;

    VgmChips chips_;
    std::vector<uint8_t> commands_;
    long loop_ = -1;
    uint64_t total_samples_ = 0;
    uint64_t loop_samples_from_ = 0;
    std::string title_;
    std::vector<std::pair<std::string, std::string>> tags_;
    int volume_modifier_ = 0;
};

}  // namespace register_logs
