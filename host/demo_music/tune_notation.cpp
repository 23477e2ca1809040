// Reading the tune notation into module cells.
#include "host/demo_music/tune_notation.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int effect_arpeggio = 0x0;
constexpr int effect_set_volume = 0xC;
constexpr int drum_note = 12;  // C-2: the drums' own pitch

int note_number(const std::string& token)
{
    static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (token.size() < 3)
        return -1;
    int octave = token[2] - '1';
    if (octave < 0 || octave > 2)
        return -1;
    for (int index = 0; index < 12; ++index) {
        if (token.compare(0, 2, names[index]) == 0)
            return octave * 12 + index;
    }
    return -1;
}

}  // namespace

bool write_channel(ModulePattern& pattern, int channel, int sample, const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) {
        if (token != "|")
            tokens.push_back(token);
    }
    if (tokens.empty() || module_rows % static_cast<int>(tokens.size()) != 0)
        return false;
    int rows_per_token = module_rows / static_cast<int>(tokens.size());
    int arpeggio = 0;
    for (size_t index = 0; index < tokens.size(); ++index) {
        const std::string& token = tokens[index];
        int first_row = static_cast<int>(index) * rows_per_token;
        ModuleCell& cell = pattern.cells[first_row][channel];
        if (token == ".") {
            arpeggio = 0;
        } else if (token == "~") {
        } else if (token == "^") {
            arpeggio = 0;
            cell.effect = effect_set_volume;
            cell.parameter = 0;
        } else if (token == "k" || token == "s" || token == "h") {
            arpeggio = 0;
            cell.note = drum_note;
            cell.sample = token == "k" ? kick_sample : token == "s" ? snare_sample : hat_sample;
        } else {
            int note = note_number(token);
            if (note < 0)
                return false;
            cell.note = note;
            cell.sample = sample;
            arpeggio = token.size() > 4 && token[3] == ':'
                           ? static_cast<int>(std::strtol(token.c_str() + 4, nullptr, 16))
                           : 0;
        }
        if (arpeggio != 0) {
            for (int row = first_row; row < first_row + rows_per_token; ++row) {
                pattern.cells[row][channel].effect = effect_arpeggio;
                pattern.cells[row][channel].parameter = arpeggio;
            }
        }
    }
    return true;
}
