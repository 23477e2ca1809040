// Host names are UTF-8, DOS names Shift-JIS: conversions both ways and Shift-JIS-aware letter case.
#pragma once
#include <optional>
#include <string>

bool has_non_ascii(const std::string& text);
// nullopt when the text does not convert completely.
std::optional<std::string> utf8_to_shift_jis(const std::string& text);
std::optional<std::string> shift_jis_to_utf8(const std::string& text);
// ASCII letters upper-cased; the second byte of a double-byte character is left alone.
std::string dos_upper(const std::string& text);
