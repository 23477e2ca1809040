#include "tests/support/text_helpers.h"

#include <fstream>
#include <sstream>

namespace {

constexpr int first_lead = 0x81, last_low_lead = 0x9F, first_high_lead = 0xE0, last_lead = 0xEF;
constexpr int first_trail = 0x40, last_trail = 0xFC, no_trail = 0x7F;

}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

std::string read_text_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void for_each_double_byte_code(const std::function<bool(std::uint8_t lead, std::uint8_t trail)>& visit)
{
    for (int lead = first_lead; lead <= last_lead; ++lead) {
        if (lead > last_low_lead && lead < first_high_lead)
            continue;
        for (int trail = first_trail; trail <= last_trail; ++trail)
            if (trail != no_trail && !visit(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)))
                return;
    }
}
