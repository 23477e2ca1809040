#include "host/music_driver/decoding_limits.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// A song that wants more fails to open, or ends.
constexpr rlim_t address_space_limit = 1024L * 1024 * 1024;

// AddressSanitizer maps terabytes of shadow memory up front, so a build with it leaves the bound
// to the sanitizer's own allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

}  // namespace

void limit_decoding_process()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!address_sanitizer) {
        rlimit memory{address_space_limit, address_space_limit};
        setrlimit(RLIMIT_AS, &memory);
    }
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}
