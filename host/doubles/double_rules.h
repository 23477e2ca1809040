// The behaviour a test chooses for a double: which calls exit how, sleep, crash or stay resident.
#pragma once
#include <string>
#include <string_view>

// What kind of call a run of a double is.
enum class CallKind { install, play, fade, stop, release };

struct CallBehaviour {
    int exit_code = 0;
    double sleep_seconds = 0;
    int crash_signal = 0;        // 0: end normally
    bool stays_resident = true;  // install only
    int paragraphs = 0x0400;     // size of the resident block
};

// Parses the rules text and applies every line that matches `program` and `kind`, in order,
// to `behaviour`. Unreadable lines are reported on stderr and skipped.
void apply_rules(std::string_view rules_text, std::string_view program, CallKind kind, CallBehaviour& behaviour);
// The rules from DOUBLE_RULES (a file) followed by DOUBLE_RULES_TEXT (lines split at ';' or newline).
std::string rules_from_environment();

const char* call_kind_name(CallKind kind);
