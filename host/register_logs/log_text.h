// Text found in register logs (titles), turned into UTF-8 for display.
#pragma once
#include <string>

namespace register_logs {

// Shift-JIS text in UTF-8; what cannot be converted is left out.
std::string shift_jis_to_utf8(const std::string& text);
// UTF-16LE code units (as the VGM tag stores them) in UTF-8.
std::string utf16le_to_utf8(const std::string& text);
// UTF-8 text as UTF-16LE code units, for a VGM tag.
std::string utf8_to_utf16le(const std::string& text);

}  // namespace register_logs
