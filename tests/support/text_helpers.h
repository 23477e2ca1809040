// Small text helpers the tests share: splitting, whole files, and a walk over the Shift-JIS codes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

std::vector<std::string> split(const std::string& text, char separator);
// The whole file as it is; empty when it cannot be read.
std::string read_text_file(const std::string& path);
// Calls `visit` with every lead and trail byte pair of a code page 932 double-byte character
// (leads 81h-9Fh and E0h-EFh, trails 40h-FCh but 7Fh) until it returns false.
void for_each_double_byte_code(const std::function<bool(std::uint8_t lead, std::uint8_t trail)>& visit);
