// Wrapping bytes in a gzip stream without compressing them (stored deflate blocks), as VGZ files are.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> gzip_stored(const std::vector<uint8_t>& bytes);
