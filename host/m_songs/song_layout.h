// The header of a compiled song: its part pointers, the rhythm pattern table and the voices.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace m_songs {

// The parts in header order.
enum PartSlot : int { part_a, part_b, part_c, part_d, part_e, part_f, part_g, part_h, part_i, part_j, part_k };
constexpr int header_part_count = 11;
constexpr char part_letters[header_part_count + 1] = "ABCDEFGHIJK";

struct SongLayout {
    // Where each part's data starts (counted from file offset 1); nullopt for an empty part.
    std::array<std::optional<int32_t>, header_part_count> parts{};
    int32_t pattern_table = 0;
    std::optional<int32_t> voices;  // the voice records, when the song holds them
};

enum class LayoutResult { ok, not_this_format, damaged };

struct LayoutReading {
    LayoutResult result = LayoutResult::not_this_format;
    SongLayout layout;
};

// not_this_format: the bytes are not a compiled song; damaged: they look like one (or one for
// another machine) but cannot be played.
LayoutReading read_song_layout(std::span<const uint8_t> file);

}  // namespace m_songs
