// Unpacking gzip-packed logs (VGZ).
#pragma once
#include <cstddef>
#include <string>

namespace register_logs {

enum class UnpackResult { ok, damaged, too_large };

bool looks_gzip_packed(const std::string& bytes);
// Unpacks the first gzip member of `packed` into `unpacked`; beyond `largest` bytes it stops
// with the first `largest` of them and answers too_large.
UnpackResult gzip_unpack(const std::string& packed, size_t largest, std::string& unpacked);

}  // namespace register_logs
