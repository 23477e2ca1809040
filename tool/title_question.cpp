#include "tool/title_question.h"

#include "machine/base/pc98.h"
#include "machine/system/runtime.h"
#include "tool/tool_status.h"

std::int16_t ask_want_titles(DosFile* playlist)
{
    dos_print(DosStream::standard_output, "タイトルを付けますか？  : ");
    DosRegs registers_in{};
    DosRegs registers_out{};
    registers_in.h.ah = dos_function::read_key_with_echo;
    call_interrupt(dos_interrupt, registers_in, registers_out);
    switch (registers_out.h.al) {
    case key_return:
    case 'Y':
    case 'y':
        return 1;
    case key_space:
    case 'N':
    case 'n':
        return 0;
    default:
        dos_close(playlist);
        dos_exit(status_declined);
    }
}
