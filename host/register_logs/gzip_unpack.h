// Unpacking gzip-packed logs (VGZ), and packing them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace register_logs {

enum class UnpackResult { ok, damaged, too_large };

bool looks_gzip_packed(const std::string& bytes);
// Unpacks the first gzip member of `packed` into `unpacked`; beyond `largest` bytes it stops
// with the first `largest` of them and answers too_large.
UnpackResult gzip_unpack(const std::string& packed, size_t largest, std::string& unpacked);
// `bytes` compressed in one gzip member.
std::vector<uint8_t> gzip_pack(const std::vector<uint8_t>& bytes);

}  // namespace register_logs
