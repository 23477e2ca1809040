// Records the player's runs of outside programs (the link wraps run_program) and answers them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "machine/base/clock.h"

namespace driver_calls {

struct Call {
    MachineTime at;
    std::string path;
    std::vector<std::string> arguments;  // after element 0
    std::string joined() const;          // the arguments separated by blanks
};

extern std::vector<Call> calls;
// The termination word each run returns; 0 unless a test says otherwise.
extern std::function<int(const Call&)> result;
void reset();
// The joined arguments of every call, in order.
std::vector<std::string> argument_lines();

}
