// A music driver whose behaviour a test chooses; installed under any driver row's executable name.
// It reads its words with the driver's own reader and its row's rules from the driver's own table.
#include <string>

#include "host/doubles/double_run.h"
#include "host/music_driver/driver_command.h"
#include "host/music_driver/driver_rows.h"

namespace {

CallKind classify(const DoubleCall& call)
{
    DriverCommand command = read_driver_words(call.arguments);
    switch (command.action) {
    case DriverAction::play:
        return CallKind::play;
    case DriverAction::fade:
        return CallKind::fade;
    case DriverAction::stop:
        return CallKind::stop;
    case DriverAction::release:
        return CallKind::release;
    case DriverAction::install: {
        const DriverRow* row = driver_row_for(call.program.c_str());
        bool bare_release = row != nullptr && row->release_without_arguments && !command.had_arguments;
        return bare_release && double_is_resident(call.program) ? CallKind::release : CallKind::install;
    }
    case DriverAction::help:
    case DriverAction::bad_option:
        break;  // any option word a playlist gives installs the double
    }
    return CallKind::install;
}

}

int main(int argc, char* argv[])
{
    DoubleCall call = call_from_arguments(argc, argv);
    return run_double(call, classify(call), "");
}
