// Helpers for driving a chip through its registers and measuring what it renders.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/opn/opn_chip.h"

namespace opn::testing {

struct OperatorSetting {
    int total_level = 127;
    int multiple = 1;
    int detune = 0;
    int attack_rate = 31;
    int decay_rate = 0;
    int sustain_rate = 0;
    int sustain_level = 0;
    int release_rate = 15;
    int key_scale = 0;
    bool am = false;
    int ssg_type = 0;
};

// A sine carrier at full level that holds while the key is down.
constexpr OperatorSetting carrier{.total_level = 0};

struct Voice {
    int algorithm = 7;
    int feedback = 0;
    std::array<OperatorSetting, 4> operators{};  // operators 1-4
    int pan_and_sensitivity = 0xC0;
};

// A voice sounding operator `sounding` (0-3) alone as a plain sine.
Voice single_operator_voice(int sounding, const OperatorSetting& setting = carrier);

class ChipUnderTest {
public:
    explicit ChipUnderTest(ChipType type);
    Chip& chip() { return *chip_; }
    double sample_rate() const { return chip_->sample_rate().hertz(); }
    uint32_t clock() const { return clock_; }

    void write(int port, int address, int data)
    {
        chip_->write(port, static_cast<uint8_t>(address), static_cast<uint8_t>(data));
    }
    // Channel 0-5 (3-5 on the OPNA's second bank).
    void set_voice(int channel, const Voice& voice);
    void set_frequency(int channel, int f_number, int block);
    void key(int channel, int operator_mask);

    // Left and right samples of the next `seconds`.
    struct Stereo {
        std::vector<double> left, right;
    };
    Stereo render(double seconds);
    std::vector<double> render_left(double seconds) { return render(seconds).left; }
    // Renders and drops the chip's output delay: what is rendered next starts where the writes
    // made so far first sound.
    void skip_output_delay();

private:
    uint32_t clock_;
    std::unique_ptr<Chip> chip_;
};

// Frequency of a periodic signal from its rising zero crossings (mean removed first).
double measured_frequency(const std::vector<double>& samples, double sample_rate);
// Root-mean-square level (mean removed) and its value in dB.
double rms(const std::vector<double>& samples, size_t first = 0, size_t count = SIZE_MAX);
double decibels(double ratio);
// Seconds from the start until the level in short windows first falls `drop_db` below the
// level of the first window; -1 when it never does.
double seconds_until_drop(const std::vector<double>& samples, double sample_rate, double drop_db);
double cents_between(double measured, double expected);

}  // namespace opn::testing
