// What every double does once it knows the kind of call: log, sleep, crash, install or release.
#pragma once
#include <string>

#include "host/doubles/double_call.h"
#include "host/doubles/double_rules.h"

// Carries out `kind` for `call`; a resident block is registered under the call's program name
// with `services` ("int33h" for the mouse driver). `adjust`, when given, settles what the rules leave to the kind of
// program. Returns the exit status.
int run_double(const DoubleCall& call, CallKind kind, const std::string& services,
               void (*adjust)(CallKind kind, CallBehaviour& behaviour) = nullptr);
// True when a live process holds a block registered for `program`.
bool double_is_resident(const std::string& program);
// Upper-cased ASCII copy, so names compare as DOS compares them.
std::string upper_case(std::string text);
