// A song's bytes as the driver sees them: counted from file offset 1, every read bounded, and
// writable, since the repeat counters live in the song itself.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace m_songs {

// What a read outside the song gives: the end of a part.
constexpr uint8_t part_end = 0x80;

class SongBytes {
public:
    SongBytes() = default;
    explicit SongBytes(std::span<const uint8_t> file)
    {
        if (!file.empty())
            bytes_.assign(file.begin() + 1, file.end());
    }
    int32_t size() const { return static_cast<int32_t>(bytes_.size()); }
    bool holds(int32_t position) const { return position >= 0 && position < size(); }
    uint8_t at(int32_t position, uint8_t outside = part_end) const
    {
        return holds(position) ? bytes_[static_cast<size_t>(position)] : outside;
    }
    uint16_t word_at(int32_t position, uint8_t outside = part_end) const
    {
        return static_cast<uint16_t>(at(position, outside) | (at(position + 1, outside) << 8));
    }
    void set(int32_t position, uint8_t value)
    {
        if (holds(position))
            bytes_[static_cast<size_t>(position)] = value;
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace m_songs
