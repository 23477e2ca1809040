// The command bytes: which group handles each for each kind of part, and how many operand
// bytes each takes, for the commands a part kind reads past.
#include <array>

#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr uint8_t first_command = 0xB1;

// Operand bytes of B1h-FFh, from B1h up. FCh and C0h take one more for their sub-commands;
// they are always handled, never skipped.
// clang-format off
constexpr std::array<uint8_t, 0x100 - first_command> operands = {
    1, 1, 1, 16, 2, 1, 1, 2, 1, 1, 1, 1, 2, 1, 4,     // B1h-BFh
    1, 0, 1, 2,  1, 1, 6, 3, 3, 1, 1, 1, 1, 5, 6, 1,  // C0h-CFh
    1, 1, 1, 1,  1, 2, 2, 1, 1, 1, 3, 1, 1, 1, 1, 1,  // D0h-DFh
    1, 1, 1, 1,  1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,  // E0h-EFh
    4, 1, 4, 0,  0, 1, 0, 2, 4, 2, 2, 0, 1, 1, 1, 1,  // F0h-FFh
};
// clang-format on

}  // namespace

int operand_count(uint8_t command)
{
    return command < first_command ? 0 : operands[command - first_command];
}

Flow run_command(Driver& driver, Part& part, uint8_t command)
{
    if (command < first_command)
        return Flow::end_of_part;
    bool handled = false;
    Flow flow = Flow::next;
    switch (part.kind) {
    case PartKind::fm:
        flow = fm_command(driver, part, command, handled);
        break;
    case PartKind::ssg:
        flow = ssg_command(driver, part, command, handled);
        break;
    case PartKind::adpcm:
        flow = adpcm_command(driver, part, command, handled);
        break;
    case PartKind::rhythm:
        handled = sampled_drum_command(driver, part, command);
        break;
    }
    if (!handled)
        flow = common_command(driver, part, command, handled);
    if (!handled) {
        // The rhythm part reads past a portamento as one byte, as the driver's table has it.
        bool short_skip = part.kind == PartKind::rhythm && command == portamento_byte;
        skip_bytes(part, short_skip ? 1 : operand_count(command));
    }
    return flow;
}

}  // namespace m_songs
