// Writing little-endian words into bytes and reading them back, as every format here stores them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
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

// The `count` bytes (1 to 4) at `offset` as a little-endian word; the caller has checked they are there.
inline uint32_t le_value(std::string_view bytes, size_t offset, int count)
{
    uint32_t value = 0;
    for (int index = count - 1; index >= 0; --index)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(index)]);
    return value;
}

}  // namespace register_logs
