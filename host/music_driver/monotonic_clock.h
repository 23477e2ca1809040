// Seconds on the host's monotonic clock (the machine's own), for the resident programs'
// deadlines and waits.
#pragma once

double monotonic_seconds();
