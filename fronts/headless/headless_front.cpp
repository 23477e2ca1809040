// The front without a display: scripted input at machine times, snapshots on request.
#include <cstdio>
#include <cstdlib>

#include "fronts/fronts.h"
#include "fronts/headless/headless_front.h"
#include "fronts/headless/scenario.h"
#include "fronts/headless/snapshot.h"
#include "machine/input/input.h"
#include "machine/system/machine.h"

namespace {

constexpr int scenario_error_status = 64;

class HeadlessFront : public Front {
public:
    explicit HeadlessFront(Scenario scenario, bool scripted) : scenario_(std::move(scenario)), scripted_(scripted) { }

    void deliver_input(Machine& machine) override
    {
        MachineTime now = clock_now(machine.clock);
        while (scenario_.next < scenario_.events.size() && scenario_.events[scenario_.next].time <= now)
            fire(machine, scenario_.events[scenario_.next++]);
    }

    bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) override
    {
        std::optional<MachineTime> target = deadline;
        if (scenario_.next < scenario_.events.size()) {
            MachineTime next_event = scenario_.events[scenario_.next].time;
            if (!target || next_event < *target)
                target = next_event;
        }
        if (!target)
            return false;
        if (machine.clock.kind == ClockKind::virtual_time && *target > machine.config.time_limit)
            target = machine.config.time_limit;
        clock_advance_to(machine.clock, *target);
        return true;
    }

    bool supplies_keys(Machine&) override { return scripted_; }

private:
    void fire(Machine& machine, const ScenarioEvent& event)
    {
        Pointer& pointer = machine.input.pointer;
        switch (event.action) {
        case ScenarioAction::key:
            keyboard_feed(machine, event.key);
            break;
        case ScenarioAction::press:
            mouse_feed(machine, PointerAction::press, event.button, event.x, event.y);
            break;
        case ScenarioAction::release:
            mouse_feed(machine, PointerAction::release, event.button, event.has_position ? event.x : pointer.x,
                       event.has_position ? event.y : pointer.y);
            break;
        case ScenarioAction::move:
            mouse_feed(machine, PointerAction::move, event.button, event.x, event.y);
            break;
        case ScenarioAction::snapshot:
            take_snapshot(machine, event.name);
            return;
        }
        log_event(machine, "input", event.description);
    }

    static void take_snapshot(Machine& machine, const std::string& name)
    {
        std::string directory = machine.config.snapshot_dir.empty() ? "." : machine.config.snapshot_dir;
        std::string path = directory + "/" + name + ".txt";
        if (write_snapshot(machine.display, path))
            log_event(machine, "snapshot", name + ".txt");
        else
            std::fprintf(stderr, "machine: the snapshot %s cannot be written\n", path.c_str());
    }

    Scenario scenario_;
    bool scripted_;
};

}

std::unique_ptr<Front> make_headless_front(Scenario scenario, bool scripted)
{
    return std::make_unique<HeadlessFront>(std::move(scenario), scripted);
}

std::unique_ptr<Front> make_headless_front(const MachineConfig& config)
{
    Scenario scenario;
    const std::string& path = config.scenario_path;
    bool scripted = !path.empty();
    if (scripted) {
        std::string error;
        if (!load_scenario(path, scenario, error)) {
            std::fprintf(stderr, "machine: scenario %s: %s\n", path.c_str(), error.c_str());
            std::exit(scenario_error_status);
        }
    }
    return make_headless_front(std::move(scenario), scripted);
}
