// Songs packed as VGZ files are, for the tests of the unpack limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// `vgm` followed by zeros up to `megabytes`, gzip-packed (compressed: the file stays small).
std::vector<uint8_t> vgz_unpacking_to(std::vector<uint8_t> vgm, size_t megabytes);
