/*
 * Passes register writes on to the sink, keeping the SSG mixer value and the timer settings from
 * port 0 on the way.
 */
#include "host/m_songs/register_output.h"

#include "host/opn/register_map.h"

namespace m_songs {

void RegisterOutput::write(int port, uint8_t address, uint8_t data)
{
    if (port == 0) {
        switch (address) {
        case opn::reg::ssg_mixer:
            mixer_ = data;
            break;
        case opn::reg::timer_a_high:
            timers_.load_a_high(data);
            break;
        case opn::reg::timer_a_low:
            timers_.load_a_low(data);
            break;
        case opn::reg::timer_b:
            timers_.load_b(data);
            break;
        default:
            break;
        }
    }
    // The values above are kept even when no sink is set.
    if (sink_)
        sink_->write_register(0, port, address, data);
}

}  // namespace m_songs
