#include "fronts/headless/scenario_events.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "machine/base/pc98.h"
#include "machine/base/text_encoding.h"

namespace {

constexpr MachineTime click_length_us = 100000;

struct KeyName {
    const char* name;
    std::uint8_t code;
};

// Console codes of the named keys.
// clang-format off
constexpr KeyName key_names[] = {
    {"Enter", key_return},     {"Return", key_return},    {"Esc", key_escape},          {"Escape", key_escape},
    {"Space", key_space},      {"Tab", key_tab},          {"Backspace", key_backspace}, {"Up", key_cursor_up},
    {"Down", key_cursor_down}, {"Left", key_cursor_left}, {"Right", key_cursor_right},  {"CtrlZ", key_ctrl_z},
};
// clang-format on

bool parse_key(const std::string& text, std::uint8_t& code)
{
    for (const KeyName& name : key_names) {
        if (text == name.name) {
            code = name.code;
            return true;
        }
    }
    if (text.size() == 1) {
        code = static_cast<std::uint8_t>(text[0]);
        return true;
    }
    if (text.size() == 4 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
        char* end = nullptr;
        long value = std::strtol(text.c_str() + 2, &end, 16);
        if (*end == '\0') {
            code = static_cast<std::uint8_t>(value);
            return true;
        }
    }
    return false;
}

bool parse_coordinate(const std::string& text, int limit, int& value)
{
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < 0 || number >= limit)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Each parser reads the words of one "at <time> <verb> ..." line into `events` (`event` holds the
// time already); false with a reason in `error`.
using EventParser = bool (*)(const std::vector<std::string>& words, ScenarioEvent event,
                             std::vector<ScenarioEvent>& events, std::string& error);

bool parse_key_event(const std::vector<std::string>& words, ScenarioEvent event, std::vector<ScenarioEvent>& events,
                     std::string& error)
{
    if (words.size() != 4 || !parse_key(words[3], event.key)) {
        error = "key takes one key: a character, a name (Enter Esc Space Tab Backspace Up Down Left Right "
                "CtrlZ) or 0xNN";
        return false;
    }
    event.description = "key " + words[3];
    events.push_back(event);
    return true;
}

bool parse_keys_event(const std::vector<std::string>& words, ScenarioEvent event, std::vector<ScenarioEvent>& events,
                      std::string& error)
{
    if (words.size() != 4 || words[3].size() < 2 || words[3].front() != '"' || words[3].back() != '"') {
        error = "keys takes one quoted text";
        return false;
    }
    // The scenario is UTF-8; the program reads Shift-JIS.
    std::optional<std::string> converted = convert_text("CP932", "UTF-8", words[3].substr(1, words[3].size() - 2));
    if (!converted) {
        error = "keys holds a character that has no Shift-JIS code";
        return false;
    }
    for (char character : *converted) {
        auto code = static_cast<std::uint8_t>(character);
        event.key = code;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", code);
        event.description = code < 0x80 ? std::string("key ") + character : std::string("key ") + hex;
        events.push_back(event);
    }
    return true;
}

// click, press, release and move: [x y] [left|right]; only a release may leave out the position.
bool parse_pointer_event(const std::vector<std::string>& words, ScenarioEvent event, std::vector<ScenarioEvent>& events,
                         std::string& error)
{
    const std::string& verb = words[2];
    std::size_t count = words.size();
    std::size_t index = 3;
    if (index + 1 < count && words[index] != "right" && words[index] != "left") {
        if (!parse_coordinate(words[index], pointer_width, event.x) ||
            !parse_coordinate(words[index + 1], pointer_height, event.y)) {
            error = "the pointer position is x 0..639 and y 0..399";
            return false;
        }
        event.has_position = true;
        index += 2;
    }
    if (index < count && (words[index] == "right" || words[index] == "left")) {
        event.button = words[index] == "right" ? PointerButtonName::right : PointerButtonName::left;
        ++index;
    }
    if (index != count || (!event.has_position && verb != "release")) {
        error = verb + " takes x y" + (verb == "move" ? "" : " and optionally right");
        return false;
    }
    std::string position = event.has_position ? " " + std::to_string(event.x) + " " + std::to_string(event.y) : "";
    std::string button = event.button == PointerButtonName::right ? " right" : " left";
    if (verb == "move") {
        event.action = ScenarioAction::move;
        event.description = "move" + position;
        events.push_back(event);
        return true;
    }
    event.action = verb == "release" ? ScenarioAction::release : ScenarioAction::press;
    event.description = (verb == "release" ? "release" : "press") + position + button;
    events.push_back(event);
    if (verb == "click") {
        ScenarioEvent release = event;
        release.action = ScenarioAction::release;
        release.time = event.time + click_length_us;
        release.description = "release" + position + button;
        events.push_back(release);
    }
    return true;
}

bool parse_snapshot_event(const std::vector<std::string>& words, ScenarioEvent event,
                          std::vector<ScenarioEvent>& events, std::string& error)
{
    if (words.size() != 4 || words[3].find('/') != std::string::npos || words[3] == "." || words[3] == "..") {
        error = "snapshot takes one file name (no directory)";
        return false;
    }
    event.action = ScenarioAction::snapshot;
    event.name = words[3];
    event.description = "snapshot " + words[3];
    events.push_back(event);
    return true;
}

struct EventVerb {
    const char* name;
    EventParser parse;
};

// clang-format off
constexpr EventVerb event_verbs[] = {
    {"key", parse_key_event},           {"keys", parse_keys_event},       {"click", parse_pointer_event},
    {"press", parse_pointer_event},     {"release", parse_pointer_event}, {"move", parse_pointer_event},
    {"snapshot", parse_snapshot_event},
};
// clang-format on

}

bool parse_scenario_event(const std::vector<std::string>& words, MachineTime time, std::vector<ScenarioEvent>& events,
                          std::string& error)
{
    ScenarioEvent event;
    event.time = time;
    for (const EventVerb& verb : event_verbs)
        if (words[2] == verb.name)
            return verb.parse(words, event, events, error);
    error = "unknown event \"" + words[2] + "\" (key keys click press release move snapshot)";
    return false;
}
