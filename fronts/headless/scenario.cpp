#include "fronts/headless/scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/base/pc98.h"
#include "machine/base/text_encoding.h"

namespace {

constexpr MachineTime click_length_us = 100000;

struct KeyName {
    const char* name;
    std::uint8_t code;
};

// Console codes of the named keys.
constexpr KeyName key_names[] = {
    {"Enter", key_return},     {"Return", key_return},    {"Esc", key_escape},          {"Escape", key_escape},
    {"Space", key_space},      {"Tab", key_tab},          {"Backspace", key_backspace}, {"Up", key_cursor_up},
    {"Down", key_cursor_down}, {"Left", key_cursor_left}, {"Right", key_cursor_right},  {"CtrlZ", key_ctrl_z},
};

std::vector<std::string> split_words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t index = 0;
    while (index < line.size()) {
        if (line[index] == ' ' || line[index] == '\t') {
            ++index;
            continue;
        }
        if (line[index] == '"') {
            std::size_t end = line.find('"', index + 1);
            if (end == std::string::npos)
                end = line.size();
            words.push_back(line.substr(index, end - index + 1));
            index = end + 1;
            continue;
        }
        std::size_t end = line.find_first_of(" \t", index);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(index, end - index));
        index = end;
    }
    return words;
}

std::string strip_comment(const std::string& line)
{
    bool quoted = false;
    for (std::size_t index = 0; index < line.size(); ++index) {
        if (line[index] == '"')
            quoted = !quoted;
        else if (line[index] == '#' && !quoted)
            return line.substr(0, index);
    }
    return line;
}

bool parse_number(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && value >= 0;
}

// Seconds ("5", "7.25") or minutes and seconds ("1:05", "2:30.5").
bool parse_time(const std::string& text, MachineTime& time)
{
    double minutes = 0, seconds = 0;
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!parse_number(text, seconds))
            return false;
    } else if (!parse_number(text.substr(0, colon), minutes) || !parse_number(text.substr(colon + 1), seconds) ||
               seconds >= 60) {
        return false;
    }
    double total_seconds = minutes * 60 + seconds;
    if (!(total_seconds <= longest_named_seconds))  // also refuses "inf"
        return false;
    time = static_cast<MachineTime>(total_seconds * 1e6 + 0.5);
    return true;
}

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

// The event words after "at <time>"; false with a reason in `error`.
bool parse_event(const std::vector<std::string>& words, MachineTime time, std::vector<ScenarioEvent>& events,
                 std::string& error)
{
    const std::string& verb = words[2];
    std::size_t count = words.size();
    ScenarioEvent event;
    event.time = time;
    if (verb == "key") {
        if (count != 4 || !parse_key(words[3], event.key)) {
            error = "key takes one key: a character, a name (Enter Esc Space Tab Backspace Up Down Left Right "
                    "CtrlZ) or 0xNN";
            return false;
        }
        event.description = "key " + words[3];
        events.push_back(event);
        return true;
    }
    if (verb == "keys") {
        if (count != 4 || words[3].size() < 2 || words[3].front() != '"' || words[3].back() != '"') {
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
    if (verb == "click" || verb == "press" || verb == "move" || verb == "release") {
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
            release.time = time + click_length_us;
            release.description = "release" + position + button;
            events.push_back(release);
        }
        return true;
    }
    if (verb == "snapshot") {
        if (count != 4 || words[3].find('/') != std::string::npos || words[3] == "." || words[3] == "..") {
            error = "snapshot takes one file name (no directory)";
            return false;
        }
        event.action = ScenarioAction::snapshot;
        event.name = words[3];
        event.description = "snapshot " + words[3];
        events.push_back(event);
        return true;
    }
    error = "unknown event \"" + verb + "\" (key keys click press release move snapshot)";
    return false;
}

}

bool parse_scenario(std::string_view text, Scenario& scenario, std::string& error)
{
    scenario = Scenario{};
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words = split_words(strip_comment(line));
        if (words.empty())
            continue;
        std::string problem;
        if (words[0] == "start") {
            if (words.size() != 3) {
                problem = "start takes YYYY-MM-DD HH:MM:SS";
            } else {
                Clock probe;
                scenario.start = words[1] + " " + words[2];
                if (!clock_start_from_text(probe, scenario.start.c_str()))
                    problem = "start takes YYYY-MM-DD HH:MM:SS";
            }
        } else if (words[0] == "at") {
            MachineTime time = 0;
            if (words.size() < 3 || !parse_time(words[1], time))
                problem = "at takes a time (seconds or m:ss) and an event";
            else
                parse_event(words, time, scenario.events, problem);
        } else {
            problem = "a line is \"start <date> <time>\" or \"at <time> <event>\"";
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.time < b.time; });
    return true;
}

bool load_scenario(const std::string& path, Scenario& scenario, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse_scenario(text.str(), scenario, error);
}

std::string scenario_start_time(const std::string& path)
{
    Scenario scenario;
    std::string error;
    if (!load_scenario(path, scenario, error))
        return {};
    return scenario.start;
}
