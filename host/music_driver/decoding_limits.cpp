#include "host/music_driver/decoding_limits.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// A song that wants more fails to open, or ends.
constexpr rlim_t address_space_limit = 1024L * 1024 * 1024;

}  // namespace

void limit_decoding_process()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    rlimit memory{address_space_limit, address_space_limit};
    setrlimit(RLIMIT_AS, &memory);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}
