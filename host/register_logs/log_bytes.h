// The bytes of a register log, read little-endian without ever reading past their end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace register_logs {

class LogBytes {
public:
    explicit LogBytes(std::string bytes) : bytes_(std::move(bytes)) { }
    size_t size() const { return bytes_.size(); }
    bool holds(size_t offset, size_t count) const { return offset <= size() && count <= size() - offset; }
    uint8_t byte(size_t offset) const { return holds(offset, 1) ? static_cast<uint8_t>(bytes_[offset]) : 0; }
    // A little-endian word, 0 where the bytes end before it.
    uint32_t le32(size_t offset) const
    {
        uint32_t value = 0;
        for (int index = 3; index >= 0; --index)
            value = (value << 8) | byte(offset + index);
        return value;
    }
    uint16_t le16(size_t offset) const { return static_cast<uint16_t>(byte(offset) | byte(offset + 1) << 8); }
    std::span<const uint8_t> span(size_t offset, size_t count) const
    {
        if (!holds(offset, count))
            return {};
        return {reinterpret_cast<const uint8_t*>(bytes_.data()) + offset, count};
    }

private:
    std::string bytes_;
};

}  // namespace register_logs
