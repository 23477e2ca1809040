#include "fronts/headless/scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fronts/headless/scenario_events.h"

namespace {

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
                parse_scenario_event(words, time, scenario.events, problem);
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
