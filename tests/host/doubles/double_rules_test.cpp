// The rules language of the doubles: which lines apply to which program and call, and what they set.
#include <cctype>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "host/doubles/double_rules.h"

namespace {

struct RuleCase {
    const char* what;
    const char* rules;
    const char* program;
    CallKind kind;
    int exit_code;
    double sleep_seconds;
    int crash_signal;
    bool stays_resident;
    int paragraphs;
};

void PrintTo(const RuleCase& rule, std::ostream* stream)
{
    *stream << rule.what;
}

class DoubleRules : public testing::TestWithParam<RuleCase> { };

TEST_P(DoubleRules, GiveTheChosenBehaviour)
{
    const RuleCase& rule = GetParam();
    CallBehaviour behaviour;
    apply_rules(rule.rules, rule.program, rule.kind, behaviour);
    EXPECT_EQ(behaviour.exit_code, rule.exit_code);
    EXPECT_DOUBLE_EQ(behaviour.sleep_seconds, rule.sleep_seconds);
    EXPECT_EQ(behaviour.crash_signal, rule.crash_signal);
    EXPECT_EQ(behaviour.stays_resident, rule.stays_resident);
    EXPECT_EQ(behaviour.paragraphs, rule.paragraphs);
}

constexpr int default_size = 0x0400;

// clang-format off
const RuleCase rule_cases[] = {
    {"no rules: defaults", "", "KIVRA.COM", CallKind::install, 0, 0, 0, true, default_size},
    {"name matches in any case", "kivra.com install not-resident", "KIVRA.COM", CallKind::install, 0, 0, 0, false, default_size},
    {"other program untouched", "TOLMA.COM install not-resident", "KIVRA.COM", CallKind::install, 0, 0, 0, true, default_size},
    {"other call untouched", "* play exit 6", "KIVRA.COM", CallKind::install, 0, 0, 0, true, default_size},
    {"wildcard program", "* play exit 6", "SOLANV3.EXE", CallKind::play, 6, 0, 0, true, default_size},
    {"wildcard call", "QUILLO.COM * exit 4", "QUILLO.COM", CallKind::stop, 4, 0, 0, true, default_size},
    {"slash word for fade", "* /f sleep 0.5", "VANTO.COM", CallKind::fade, 0, 0.5, 0, true, default_size},
    {"slash word for release", "* /r exit 9", "VANTO.COM", CallKind::release, 9, 0, 0, true, default_size},
    {"crash defaults to SEGV", "SOLANV3.EXE play crash", "SOLANV3.EXE", CallKind::play, 0, 0, SIGSEGV, true, default_size},
    {"crash by break key", "* install crash SIGINT", "TOLMA.COM", CallKind::install, 0, 0, SIGINT, true, default_size},
    {"later line wins", "* play exit 6\nSOLANV3.EXE play exit 2", "SOLANV3.EXE", CallKind::play, 2, 0, 0, true, default_size},
    {"semicolons split lines", "* install size 0x200; * install exit 7", "PERDIX.COM", CallKind::install, 7, 0, 0, true, 0x200},
    {"comments and blank lines", "# note\n\n* play exit 1", "KIVRA.COM", CallKind::play, 1, 0, 0, true, default_size},
    {"bad lines are skipped", "* play exit 300\n* play exit\n* plya exit 3\n* play jump 2", "KIVRA.COM", CallKind::play, 0, 0, 0, true, default_size},
    // Resident without taking memory: the largest free block stays as it was.
    {"size zero", "KIVRA.COM install size 0", "KIVRA.COM", CallKind::install, 0, 0, 0, true, 0},
    {"negative and too large sizes are skipped", "* install size -1\n* install size 0xA001", "KIVRA.COM", CallKind::install, 0, 0, 0, true, default_size},
    {"resident again after not-resident", "* install not-resident\nKIVRA.COM install resident", "KIVRA.COM", CallKind::install, 0, 0, 0, true, default_size},
};
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, DoubleRules, testing::ValuesIn(rule_cases),
                         [](const testing::TestParamInfo<RuleCase>& test_info) {
                             std::string name = test_info.param.what;
                             for (char& character : name)
                                 if (!std::isalnum(static_cast<unsigned char>(character)))
                                     character = '_';
                             return name;
                         });
// clang-format on

}
