// The wrapper the test link puts around run_program: no process is started.
#include "tests/player/control/driver_calls.h"

#include "machine/system/machine.h"

namespace driver_calls {

std::vector<Call> calls;
std::function<int(const Call&)> result;

std::string Call::joined() const
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    return text;
}

void reset()
{
    calls.clear();
    result = nullptr;
}

std::vector<std::string> argument_lines()
{
    std::vector<std::string> lines;
    for (const Call& call : calls)
        lines.push_back(call.joined());
    return lines;
}

}

extern "C" int __wrap__Z11run_programPKcPKS0_(const char* path, const char* const arguments[])
{
    driver_calls::Call call;
    call.at = clock_now(the_machine().clock);
    call.path = path;
    for (int index = 1; arguments[index] != nullptr; ++index)
        call.arguments.push_back(arguments[index]);
    driver_calls::calls.push_back(call);
    return driver_calls::result ? driver_calls::result(call) : 0;
}
