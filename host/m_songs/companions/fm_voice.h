// One FM voice as the compiled songs and their voice files keep it (docs/m-song-companions.md).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace m_songs {

struct FmVoice {
    static constexpr size_t register_bytes = 25;
    int number = 0;  // 0-255, what the song's @ command names
    // Register groups 30h, 40h, 50h, 60h, 70h, 80h, four bytes each with the operators in
    // register order (1, 3, 2, 4), then B0h (feedback and algorithm).
    std::array<uint8_t, register_bytes> registers{};
    std::string name;  // a voice file's 7-character label, trailing blanks and NULs removed
};

}  // namespace m_songs
