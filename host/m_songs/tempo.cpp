// The two tempo forms: timer-B values (`T`) and beats of 48 ticks a minute (`t`), each kept and
// converted to the other as the driver computes in bytes.
#include "host/m_songs/driver_work.h"

#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr unsigned tempo_numerator = 4396;  // 48 ticks a minute at T: 4396 / (256 - T)
constexpr uint8_t slowest_tempo = 18;
constexpr uint8_t highest_timer_b = 250;
constexpr uint8_t first_relative = 251;
constexpr uint8_t tempo_form = 0xFF;
constexpr uint8_t timer_b_moved = 0xFE;

void tempo_from_timer_b(Driver& driver)
{
    auto counts = static_cast<uint8_t>(0 - driver.timer_b_value);
    uint8_t tempo = 255;
    if (counts >= slowest_tempo) {
        tempo = static_cast<uint8_t>(tempo_numerator / counts);
        if (tempo_numerator % counts >= 128)
            ++tempo;
    }
    driver.tempo = driver.tempo_kept = tempo;
}

void timer_b_from_tempo(Driver& driver)
{
    uint8_t value = 0;
    if (driver.tempo >= slowest_tempo) {
        value = static_cast<uint8_t>(0 - tempo_numerator / driver.tempo);
        if (tempo_numerator % driver.tempo >= 128)
            --value;
    }
    driver.timer_b_value = driver.timer_b_kept = value;
}

void set_tempo(Driver& driver, uint8_t tempo)
{
    driver.tempo = driver.tempo_kept = tempo < slowest_tempo ? slowest_tempo : tempo;
    timer_b_from_tempo(driver);
}

}  // namespace

void set_timer_b(Driver& driver, uint8_t value)
{
    driver.timer_b_value = driver.timer_b_kept = value;
    tempo_from_timer_b(driver);
}

void tempo_command(Driver& driver, Part& part)
{
    uint8_t value = next_byte(part, driver);
    if (value < first_relative) {
        set_timer_b(driver, value);
        return;
    }
    uint8_t operand = next_byte(part, driver);
    auto delta = static_cast<int8_t>(operand);
    if (value == tempo_form) {
        set_tempo(driver, operand);
    } else if (value == timer_b_moved) {
        int sum = driver.timer_b_kept + delta;
        if (sum < 0)
            sum = 0;
        set_timer_b(driver, static_cast<uint8_t>(sum > highest_timer_b ? highest_timer_b : sum));
    } else if (delta >= 0) {
        // Moved up, the tempo is taken as it comes (a T of 1 leaves 17, which then stays).
        int sum = driver.tempo_kept + delta;
        driver.tempo = driver.tempo_kept = static_cast<uint8_t>(sum > 255 ? 255 : sum);
        timer_b_from_tempo(driver);
    } else {
        int sum = driver.tempo_kept + delta;
        set_tempo(driver, static_cast<uint8_t>(sum < 0 ? 0 : sum));
    }
}

void write_tempo(Driver& driver)
{
    if (driver.timer_b_written == driver.timer_b_value)
        return;
    driver.timer_b_written = driver.timer_b_value;
    driver.out.write(0, opn::reg::timer_b, driver.timer_b_value);
}

}  // namespace m_songs
