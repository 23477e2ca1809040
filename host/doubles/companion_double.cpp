// The companion resident program of row 1's driver: the first run stays resident, the next releases.
#include <string>

#include "host/doubles/double_run.h"

namespace {

// The companion's refusals: 1 no memory, 2 help shown, 3 ended by releasing a resident copy.
constexpr int first_refusal_code = 1;
constexpr int last_refusal_code = 3;

void settle_companion(CallKind kind, CallBehaviour& behaviour)
{
    // A refusal means the companion ended without staying.
    if (kind == CallKind::install && behaviour.exit_code >= first_refusal_code &&
        behaviour.exit_code <= last_refusal_code)
        behaviour.stays_resident = false;
}

}

int main(int argc, char* argv[])
{
    DoubleCall call = call_from_arguments(argc, argv);
    bool release = double_is_resident(call.program) ||
                   (!call.arguments.empty() && upper_case(call.arguments[0]) == "/R");
    return run_double(call, release ? CallKind::release : CallKind::install, "", settle_companion);
}
