// Writes a UTF-8 C++ source with every non-ASCII character as the octal escapes of its Shift-JIS
// bytes, so that a compiler without a Shift-JIS execution character set builds the same texts.
// Usage: shift_jis_source <source> <output> <name for diagnostics>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "machine/base/text_encoding.h"

namespace {

// Three octal digits always: the escape ends there, whatever character follows it.
void append_octal_escapes(const std::string& bytes, std::string& out)
{
    for (unsigned char byte : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
        out += escape;
    }
}

// The length of the u8"..." literal starting at `index`, or 0: its text stays UTF-8, as the
// language asks whatever the execution character set.
std::size_t utf8_literal_length(const std::string& text, std::size_t index)
{
    if (text.compare(index, 3, "u8\"") != 0)
        return 0;
    if (index > 0) {
        unsigned char before = static_cast<unsigned char>(text[index - 1]);
        if (std::isalnum(before) || before == '_')
            return 0;
    }
    std::size_t end = index + 3;
    while (end < text.size() && text[end] != '"' && text[end] != '\n')
        end += text[end] == '\\' ? 2 : 1;
    return end < text.size() && text[end] == '"' ? end + 1 - index : 0;
}

}

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: shift_jis_source <source> <output> <name for diagnostics>\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "shift_jis_source: " << argv[1] << " cannot be read\n";
        return 1;
    }
    std::ostringstream whole;
    whole << input.rdbuf();
    const std::string text = whole.str();

    std::string out = "#line 1 \"" + std::string(argv[3]) + "\"\n";
    int line = 1;
    for (std::size_t index = 0; index < text.size();) {
        if (std::size_t length = utf8_literal_length(text, index)) {
            out += text.substr(index, length);
            index += length;
            continue;
        }
        if (static_cast<unsigned char>(text[index]) < 0x80) {
            line += text[index] == '\n';
            out += text[index++];
            continue;
        }
        std::size_t end = index;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
            ++end;
        std::optional<std::string> converted = convert_text("CP932", "UTF-8", text.substr(index, end - index));
        if (!converted) {
            std::cerr << argv[3] << ":" << line << ": a character has no Shift-JIS code\n";
            return 1;
        }
        append_octal_escapes(*converted, out);
        index = end;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << out;
    if (!output.flush()) {
        std::cerr << "shift_jis_source: " << argv[2] << " cannot be written\n";
        return 1;
    }
    return 0;
}
