// Text from one character set to another (glibc iconv names: "UTF-8", "CP932").
#pragma once
#include <optional>
#include <string>
#include <string_view>

// nullopt when a character has no code in `to` or the text is not valid in `from`.
std::optional<std::string> convert_text(const char* to, const char* from, std::string_view text);
