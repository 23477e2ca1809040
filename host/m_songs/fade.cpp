// The song's own fade (`F`), stepped every eighth timer-A tick; at its end the song stops.
#include "host/m_songs/driver_work.h"

namespace m_songs {

void step_fade(Driver& driver)
{
    if (driver.fade_speed == 0)
        return;
    unsigned sum = driver.fade_volume + driver.fade_speed;
    if (driver.fade_speed & 0x80) {
        // A fade in: it ends when the volume comes back to full.
        if (sum < 256) {
            driver.fade_volume = 0;
            driver.fade_speed = 0;
            if (driver.board.opna)
                write_rhythm_total(driver);
        } else {
            driver.fade_volume = static_cast<uint8_t>(sum);
        }
        return;
    }
    if (sum > 255) {
        driver.fade_volume = 255;
        driver.fade_speed = 0;
        driver.stop_requested = true;
        return;
    }
    driver.fade_volume = static_cast<uint8_t>(sum);
}

}  // namespace m_songs
