// Writing little-endian words into bytes, as every format here stores them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace register_logs {

inline void put_le16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void put_le32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        bytes[offset + byte] = static_cast<uint8_t>(value >> (8 * byte));
}

inline void append_le16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.resize(bytes.size() + 2);
    put_le16(bytes, bytes.size() - 2, value);
}

inline void append_le32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    put_le32(bytes, bytes.size() - 4, value);
}

}  // namespace register_logs
