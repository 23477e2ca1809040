#include <unistd.h>

#include <cstdio>
#include <string>

#include "fronts/fronts.h"
#include "fronts/headless/scenario.h"
#include "machine/system/setting_names.h"

std::unique_ptr<Front> make_front(MachineConfig& config)
{
    // The scenario's start sets the virtual clock, whichever front shows the run.
    if (!config.scenario_path.empty()) {
        std::string start = scenario_start_time(config.scenario_path);
        if (!start.empty())
            config.virtual_start = start;
    }
    std::string front = config.front;
    if (front.empty())
        front = (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && config.scenario_path.empty()) ? "terminal"
                                                                                                : "headless";
    if (front == "terminal")
        return make_terminal_front();
    if (front == "window")
        return make_window_front(config);
    if (front != "headless")
        std::fprintf(stderr, "%s=%s is not a front of this machine (terminal, window, headless); running headless\n",
                     setting_name::front, front.c_str());
    return make_headless_front(config);
}
