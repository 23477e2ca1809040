#include "host/doubles/double_run.h"

#include <unistd.h>

#include <cstdio>

#include "host/common/resident_process.h"
#include "host/common/resident_registry.h"

namespace {

constexpr int default_safety_timeout_seconds = 120;
constexpr double release_wait_seconds = 5.0;

void drop_block(void*)
{
    release_block_of(::getpid());
}

int install(const DoubleCall& call, const CallBehaviour& behaviour, const std::string& services)
{
    if (double_is_resident(call.program)) {
        std::printf("%s: already resident\n", call.program.c_str());
        return behaviour.exit_code;
    }
    if (!behaviour.stays_resident) {
        std::printf("%s: ended without staying resident\n", call.program.c_str());
        return behaviour.exit_code;
    }
    ResidentHooks hooks{drop_block, nullptr, safety_timeout_from_environment(default_safety_timeout_seconds)};
    std::fflush(stdout);
    std::fflush(stderr);
    if (start_resident_part(static_cast<std::uint16_t>(behaviour.paragraphs), call.program.c_str(), services.c_str(),
                            hooks) < 0) {
        std::fprintf(stderr, "%s: could not stay resident\n", call.program.c_str());
        return behaviour.exit_code != 0 ? behaviour.exit_code : 1;
    }
    std::printf("%s: resident\n", call.program.c_str());
    return behaviour.exit_code;
}

int release(const DoubleCall& call, const CallBehaviour& behaviour)
{
    pid_t resident = find_live_block(call.program);
    if (resident < 0) {
        std::printf("%s: not resident\n", call.program.c_str());
        return behaviour.exit_code;
    }
    if (end_resident_part(resident, release_wait_seconds))
        std::printf("%s: released\n", call.program.c_str());
    else
        std::fprintf(stderr, "%s: the resident part did not end\n", call.program.c_str());
    return behaviour.exit_code;
}

}

std::string upper_case(std::string text)
{
    for (char& character : text)
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    return text;
}

bool double_is_resident(const std::string& program)
{
    return find_live_block(program) >= 0;
}

int run_double(const DoubleCall& call, CallKind kind, const std::string& services,
               void (*adjust)(CallKind kind, CallBehaviour& behaviour))
{
    append_call_log(call);
    CallBehaviour behaviour;
    apply_rules(rules_from_environment(), call.program, kind, behaviour);
    if (adjust)
        adjust(kind, behaviour);
    // A slow call is still bounded by the safety timeout, so a test never waits forever.
    double longest = safety_timeout_from_environment(default_safety_timeout_seconds);
    sleep_seconds(behaviour.sleep_seconds < longest ? behaviour.sleep_seconds : longest);
    if (behaviour.crash_signal != 0)
        crash_with(behaviour.crash_signal);
    switch (kind) {
    case CallKind::install:
        return install(call, behaviour, services);
    case CallKind::release:
        return release(call, behaviour);
    case CallKind::play:
    case CallKind::fade:
    case CallKind::stop:
        std::printf("%s: %s\n", call.program.c_str(), call_kind_name(kind));
        return behaviour.exit_code;
    }
    return behaviour.exit_code;
}
