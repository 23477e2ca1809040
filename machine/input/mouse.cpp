#include <algorithm>
#include <cstdio>

#include "machine/base/pc98.h"
#include "machine/input/input.h"
#include "machine/input/mouse_services.h"
#include "machine/process/residency.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

namespace {

constexpr std::uint16_t button_count = 2;

void clip_pointer(Pointer& pointer)
{
    pointer.x = std::clamp(pointer.x, pointer.x_minimum, pointer.x_maximum);
    pointer.y = std::clamp(pointer.y, pointer.y_minimum, pointer.y_maximum);
}

std::uint16_t button_state(const Pointer& pointer)
{
    return (pointer.left.down ? mouse_left_button : 0) | (pointer.right.down ? mouse_right_button : 0);
}

void log_mouse(Machine& machine, const char* text)
{
    log_event(machine, "mouse", text);
}

void reset_driver(Pointer& pointer)
{
    pointer.x_minimum = 0;
    pointer.x_maximum = pointer_width - 1;
    pointer.y_minimum = 0;
    pointer.y_maximum = pointer_height - 1;
    pointer.cursor_shown = false;
    pointer.left.press_count = 0;
    pointer.right.press_count = 0;
    clip_pointer(pointer);
}

}

void mouse_feed(Machine& machine, PointerAction action, PointerButtonName button, int x, int y)
{
    Pointer& pointer = machine.input.pointer;
    ++machine.input.events_delivered;
    pointer.x = x;
    pointer.y = y;
    clip_pointer(pointer);
    PointerButton& which = button == PointerButtonName::left ? pointer.left : pointer.right;
    if (action == PointerAction::press) {
        if (!which.down)
            ++which.press_count;
        which.down = true;
        which.last_press_x = pointer.x;
        which.last_press_y = pointer.y;
    } else if (action == PointerAction::release) {
        which.down = false;
    }
}

void mouse_interrupt_33h(Machine& machine, const DosRegs& in, DosRegs& out)
{
    // Without a resident driver the vector leads nowhere: the registers come back unchanged.
    if (!residency_provides_service(machine, "int33h"))
        return;
    Pointer& pointer = machine.input.pointer;
    char text[120];
    switch (in.x.ax) {
    case mouse_function::reset:
        reset_driver(pointer);
        out.x.ax = mouse_driver_installed;
        out.x.bx = button_count;
        log_mouse(machine, "0");
        break;
    case mouse_function::show_cursor:
        pointer.cursor_shown = true;
        log_mouse(machine, "1");
        break;
    case mouse_function::hide_cursor:
        pointer.cursor_shown = false;
        log_mouse(machine, "2");
        break;
    case mouse_function::press_information: {
        if (in.x.bx > 1)
            machine_fault("int 33h function 5 with BX=%u (only 0 left and 1 right exist)", in.x.bx);
        PointerButton& which = in.x.bx == 0 ? pointer.left : pointer.right;
        std::uint64_t answer = idle_poll(machine, in.x.bx == 0 ? PollKind::mouse_left : PollKind::mouse_right, [&] {
            return static_cast<std::uint64_t>(in.x.bx) << 56 | static_cast<std::uint64_t>(button_state(pointer)) << 48 |
                   static_cast<std::uint64_t>(which.press_count & 0xFFFF) << 32 |
                   static_cast<std::uint64_t>(which.last_press_x & 0xFFFF) << 16 |
                   static_cast<std::uint64_t>(which.last_press_y & 0xFFFF);
        });
        std::uint16_t state = static_cast<std::uint16_t>(answer >> 48 & 0xFF);
        int count = static_cast<int>(answer >> 32 & 0xFFFF);
        out.x.ax = state;
        out.x.bx = static_cast<std::uint16_t>(count);
        out.x.cx = static_cast<std::uint16_t>(answer >> 16);
        out.x.dx = static_cast<std::uint16_t>(answer);
        if (count != 0) {
            which.press_count = 0;
            idle_effect(machine);  // the presses are taken: the next call counts from zero
        }
        // Polls are frequent: only calls whose answer changed are logged.
        if (state != pointer.last_reported_state || count != 0) {
            std::snprintf(text, sizeof text, "5 bx=%u -> ax=%u bx=%d cx=%u dx=%u", in.x.bx, state, count, out.x.cx,
                          out.x.dx);
            log_mouse(machine, text);
        }
        pointer.last_reported_state = state;
        break;
    }
    case mouse_function::horizontal_range:
        pointer.x_minimum = std::min<int>(in.x.cx, in.x.dx);
        pointer.x_maximum = std::max<int>(in.x.cx, in.x.dx);
        clip_pointer(pointer);
        std::snprintf(text, sizeof text, "7 cx=%u dx=%u", in.x.cx, in.x.dx);
        log_mouse(machine, text);
        break;
    case mouse_function::vertical_range:
        pointer.y_minimum = std::min<int>(in.x.cx, in.x.dx);
        pointer.y_maximum = std::max<int>(in.x.cx, in.x.dx);
        clip_pointer(pointer);
        std::snprintf(text, sizeof text, "8 cx=%u dx=%u", in.x.cx, in.x.dx);
        log_mouse(machine, text);
        break;
    default:
        machine_fault("int 33h function %04Xh is not implemented by this mouse driver", in.x.ax);
    }
}
