// Writers of the register logs the OPN family chips are played from (S98 version 3, VGM 1.71):
// the demo tunes, the driver's tests and the reference comparison build their files with them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/opn/opn_chip.h"

struct S98Device {
    opn::ChipType type = opn::ChipType::ym2608;
    uint32_t clock = opn::ym2608_default_clock;
};

class S98Writer {
public:
    // One sync lasts numerator/denominator seconds.
    S98Writer(uint32_t numerator, uint32_t denominator, std::vector<S98Device> devices);
    void write(int device, int port, uint8_t address, uint8_t data);
    void wait(uint64_t syncs);
    void mark_loop();
    void set_title(const std::string& utf8_title) { title_ = utf8_title; }
    // The whole file: header, device list, the dump ended by its end command, and the tag.
    std::vector<uint8_t> bytes() const;

private:
    uint32_t numerator_;
    uint32_t denominator_;
    std::vector<S98Device> devices_;
    std::vector<uint8_t> dump_;
    long loop_ = -1;
    std::string title_;
};

struct VgmChips {
    uint32_t ym2203_clock = 0;
    uint32_t ym2608_clock = 0;
    bool two_ym2203 = false;
    bool two_ym2608 = false;
};

class VgmWriter {
public:
    explicit VgmWriter(VgmChips chips);
    // `chip` 0 or 1 for the first or second of a type.
    void write_ym2203(int chip, uint8_t address, uint8_t data);
    void write_ym2608(int chip, int port, uint8_t address, uint8_t data);
    // A YM2608 ADPCM memory data block starting at `address`.
    void adpcm_block(int chip, uint32_t address, const std::vector<uint8_t>& data);
    void wait(uint64_t samples);
    void mark_loop();
    void set_title(const std::string& utf8_title) { title_ = utf8_title; }
    std::vector<uint8_t> bytes() const;

private:
    VgmChips chips_;
    std::vector<uint8_t> commands_;
    long loop_ = -1;
    uint64_t total_samples_ = 0;
    uint64_t loop_samples_from_ = 0;
    std::string title_;
};
