// Repeats: their counters are written in the song bytes, as the driver does.
#include "host/m_songs/driver_work.h"

namespace m_songs {

Flow repeat_command(Driver& driver, Part& part, uint8_t command)
{
    switch (command) {
    case 0xF9: {
        // Points at the count byte of the matching end; its counter follows.
        uint16_t end = next_word(part, driver);
        driver.song.set(end + 1, 0);
        return Flow::next;
    }
    case 0xF8: {
        uint8_t times = next_byte(part, driver);
        if (times == 0) {
            ++part.address;
            part.loop_state = looped;
        } else {
            auto counter = static_cast<uint8_t>(driver.song.at(part.address) + 1);
            driver.song.set(part.address, counter);
            ++part.address;
            if (counter == times) {
                part.address += 2;
                return Flow::next;
            }
        }
        // Back to just after the start's operand.
        part.address = next_word(part, driver) + 2;
        return Flow::next;
    }
    default: {
        uint16_t end = next_word(part, driver);
        if (static_cast<uint8_t>(driver.song.at(end) - 1) == driver.song.at(end + 1))
            part.address = end + 4;
        return Flow::next;
    }
    }
}

}  // namespace m_songs
