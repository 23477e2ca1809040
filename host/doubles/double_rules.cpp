#include "host/doubles/double_rules.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <vector>

#include "host/music_driver/driver_command.h"

namespace {

struct KindWord {
    std::string word;
    CallKind kind;
};

// A kind's name first, then the driver's own word for it.
const std::vector<KindWord>& kind_words()
{
    // clang-format off
    static const std::vector<KindWord> words = {
        {"install", CallKind::install}, {"play", CallKind::play},
        {"fade", CallKind::fade},       {action_word(DriverAction::fade), CallKind::fade},
        {"stop", CallKind::stop},       {action_word(DriverAction::stop), CallKind::stop},
        {"release", CallKind::release}, {action_word(DriverAction::release), CallKind::release},
    };
    // clang-format on
    return words;
}

struct SignalWord {
    const char* word;
    int number;
};

constexpr SignalWord signal_words[] = {
    {"SEGV", SIGSEGV}, {"INT", SIGINT}, {"TERM", SIGTERM}, {"KILL", SIGKILL}, {"ABRT", SIGABRT},
};

bool same_word(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
}

bool known_kind_word(const std::string& word)
{
    if (word == "*")
        return true;
    for (const KindWord& entry : kind_words())
        if (same_word(word, entry.word))
            return true;
    return false;
}

bool kind_matches(const std::string& word, CallKind kind)
{
    if (word == "*")
        return true;
    for (const KindWord& entry : kind_words())
        if (same_word(word, entry.word))
            return entry.kind == kind;
    return false;
}

bool parse_signal(const std::string& word, int& number)
{
    std::string name = word;
    if (name.size() > 3 && same_word(std::string_view(name).substr(0, 3), "SIG"))
        name = name.substr(3);
    for (const SignalWord& entry : signal_words)
        if (same_word(name, entry.word)) {
            number = entry.number;
            return true;
        }
    return false;
}

// Applies one behaviour word and its value; false when the line makes no sense.
bool apply_behaviour(const std::vector<std::string>& words, CallBehaviour& behaviour)
{
    const std::string& action = words[2];
    const char* value = words.size() > 3 ? words[3].c_str() : nullptr;
    char* end = nullptr;
    if (action == "exit" && value) {
        long code = std::strtol(value, &end, 0);
        if (*end != '\0' || code < 0 || code > 255)
            return false;
        behaviour.exit_code = static_cast<int>(code);
    } else if (action == "sleep" && value) {
        double seconds = std::strtod(value, &end);
        if (*end != '\0' || seconds < 0)
            return false;
        behaviour.sleep_seconds = seconds;
    } else if (action == "crash") {
        behaviour.crash_signal = SIGSEGV;
        if (value && !parse_signal(value, behaviour.crash_signal))
            return false;
    } else if (action == "resident") {
        behaviour.stays_resident = true;
    } else if (action == "not-resident") {
        behaviour.stays_resident = false;
    } else if (action == "size" && value) {
        long paragraphs = std::strtol(value, &end, 0);
        if (*end != '\0' || paragraphs < 0 || paragraphs > 0xA000)
            return false;
        behaviour.paragraphs = static_cast<int>(paragraphs);
    } else {
        return false;
    }
    return true;
}

}

const char* call_kind_name(CallKind kind)
{
    for (const KindWord& entry : kind_words())
        if (entry.kind == kind)
            return entry.word.c_str();
    return "?";
}

void apply_rules(std::string_view rules_text, std::string_view program, CallKind kind, CallBehaviour& behaviour)
{
    std::string text(rules_text);
    for (char& character : text)
        if (character == ';')
            character = '\n';
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream stream(line);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words.size() < 3 || !known_kind_word(words[1])) {
            std::fprintf(stderr, "double: rule not understood: %s\n", line.c_str());
            continue;
        }
        if (words[0] != "*" && !same_word(words[0], program))
            continue;
        if (!kind_matches(words[1], kind))
            continue;
        CallBehaviour changed = behaviour;
        if (apply_behaviour(words, changed))
            behaviour = changed;
        else
            std::fprintf(stderr, "double: rule not understood: %s\n", line.c_str());
    }
}

std::string rules_from_environment()
{
    std::string rules;
    if (const char* file = std::getenv("DOUBLE_RULES"); file && *file) {
        std::ifstream input(file);
        std::ostringstream content;
        content << input.rdbuf();
        rules = content.str();
        rules += '\n';
    }
    if (const char* text = std::getenv("DOUBLE_RULES_TEXT"))
        rules += text;
    return rules;
}
