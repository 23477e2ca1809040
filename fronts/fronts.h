// The fronts that can show the machine, one factory each.
#pragma once
#include <memory>

#include "machine/core/host_link.h"

std::unique_ptr<HostLink> make_headless_front();
std::unique_ptr<HostLink> make_terminal_front();
// An SDL window; falls back to the terminal or headless front when no window or font can be had.
std::unique_ptr<HostLink> make_window_front();
