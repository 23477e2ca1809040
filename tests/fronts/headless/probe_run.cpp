#include "tests/fronts/headless/probe_run.h"
#include "tests/support/built_paths.h"

namespace {

// A probe that hangs is ended after this long, so the test fails instead of holding the run.
constexpr double probe_limit_seconds = 60;

}

ProgramResult run_probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        const std::string& input)
{
    ProgramCall call;
    call.program = built::machine_probe;
    call.arguments = arguments;
    call.environment = environment;
    call.environment.push_back("PC98_FRONT=headless");
    call.environment.push_back("LANG=C.UTF-8");
    call.inherit_environment = false;
    call.standard_input = input;
    call.timeout_seconds = probe_limit_seconds;
    return run_built_program(call);
}
