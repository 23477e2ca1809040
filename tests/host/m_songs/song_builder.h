// Compiled songs assembled by hand for the tests, laid out as the format's documents give it:
// the header and its part pointers, part data with repeats, rhythm patterns, voice records and
// the memo table.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/m_songs/song_layout.h"
#include "host/m_songs/voice_records.h"

namespace song_test {

class PartWriter {
public:
    PartWriter& bytes(std::initializer_list<uint8_t> values);
    PartWriter& note(uint8_t note, uint8_t length) { return bytes({note, length}); }
    PartWriter& rest(uint8_t length) { return bytes({0x0F, length}); }
    // `[`, `:` and `]n`: the pointers are filled in when the song is built.
    PartWriter& repeat_start();
    PartWriter& repeat_exit();
    PartWriter& repeat_end(uint8_t times);
    PartWriter& loop_point() { return bytes({0xF6}); }

    struct Fixup {
        size_t at;      // where the 16-bit pointer goes, within the part
        size_t target;  // what it points at, within the part
    };
    std::vector<uint8_t> data;
    std::vector<Fixup> fixups;

private:
    struct OpenRepeat {
        size_t start_operand;
        std::vector<size_t> exits;
    };
    std::vector<OpenRepeat> open_;
};

struct Memos {
    std::string pcm_file, title, composer, arranger;
    std::vector<std::string> memos;
};

class SongBuilder {
public:
    PartWriter& part(int slot) { return parts_[static_cast<size_t>(slot)]; }
    // An extra part of FM channel 3 (0-2): part A starts with the C6h that starts it.
    PartWriter& extra_part(int index) { return extras_[static_cast<size_t>(index)]; }
    // A rhythm pattern (R n), in the order added: its bytes, FFh added at the end.
    SongBuilder& pattern(std::initializer_list<uint8_t> values);
    SongBuilder& voice(uint8_t number, const m_songs::VoiceRecord& record);
    SongBuilder& memos(const Memos& memos);
    // With voices the header holds the voice pointer; without them it is 18h long.
    std::vector<uint8_t> build() const;

private:
    std::array<PartWriter, m_songs::header_part_count> parts_;
    std::array<PartWriter, 3> extras_;
    std::vector<std::vector<uint8_t>> patterns_;
    std::vector<std::pair<uint8_t, m_songs::VoiceRecord>> voices_;
    Memos memos_;
    bool has_memos_ = false;
};

// A voice: algorithm 7 (four carriers), all operators at TL `tl`, AR 31, RR `release`.
m_songs::VoiceRecord plain_voice(uint8_t tl = 0, uint8_t release = 0x0F);

}  // namespace song_test
