// A music driver whose behaviour a test chooses; installed under any driver row's executable name.
#include <string>

#include "host/doubles/double_run.h"

namespace {

// Rows 2 and 4 leave memory when run again without arguments while resident.
bool released_by_bare_run(const std::string& program)
{
    std::string name = upper_case(program);
    return name == "KIVRA.COM" || name == "PERDIX.COM";
}

CallKind classify(const DoubleCall& call)
{
    if (call.arguments.empty())
        return released_by_bare_run(call.program) && double_is_resident(call.program) ? CallKind::release
                                                                                       : CallKind::install;
    std::string first = upper_case(call.arguments[0]);
    if (first == "/R")
        return CallKind::release;
    if (first == "/F")
        return CallKind::fade;
    if (first == "/S")
        return CallKind::stop;
    if (first[0] == '/' || first[0] == '-')
        return CallKind::install;
    return CallKind::play;
}

}

int main(int argc, char* argv[])
{
    DoubleCall call = call_from_arguments(argc, argv);
    return run_double(call, classify(call), "");
}
