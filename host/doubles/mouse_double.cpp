// A mouse driver that provides the int 33h service while resident; "/r" releases it.
#include <string>

#include "host/doubles/double_run.h"

namespace {

constexpr char mouse_service[] = "int33h";

}

int main(int argc, char* argv[])
{
    DoubleCall call = call_from_arguments(argc, argv);
    bool release = !call.arguments.empty() && upper_case(call.arguments[0]) == "/R";
    return run_double(call, release ? CallKind::release : CallKind::install, mouse_service);
}
