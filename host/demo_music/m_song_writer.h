// A small writer of compiled .M songs for our own music, laying a song out as the format's own
// compiler does (docs/m-song-writer.md): parts, rhythm patterns, voices and memo strings in,
// the song's bytes out.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace m_song_writer {

// Parts in header order: FM A-F, SSG G-I, the ADPCM part J, the rhythm part K.
enum Part { part_a, part_b, part_c, part_d, part_e, part_f, part_g, part_h, part_i, part_j, part_k };
constexpr int part_count = 11;
// The 8-channel PCM parts, started from the head of part J (docs/m-song-pcm.md).
constexpr int mixer_part_count = 8;
constexpr uint8_t rest_note = 0x0F;

// One part's commands with the ticks they take, counted as the compiler counts them.
class PartWriter {
public:
    // A command that takes no time, bytes as the format gives them.
    void command(std::initializer_list<uint8_t> bytes);
    // A note (octave and semitone in one byte) of any length: above 255 ticks it is split into
    // notes joined by ties, as the compiler does.
    void note(uint8_t note_byte, int ticks);
    // A rest of any length: above 255 ticks it is split into rests.
    void rest(int ticks);
    void tie();
    void slur();
    void loop_point();
    // A local loop: start, the optional exit taken on the last pass, end with its count (1-255).
    void loop_start();
    void loop_exit();
    void loop_end(int count);
    // The rhythm part plays pattern `number`, which takes `ticks`.
    void pattern(int number, int ticks);

    int64_t ticks() const { return ticks_; }
    // From the loop point to the end; empty when the part does not loop.
    std::optional<int64_t> loop_ticks() const;
    bool empty() const { return bytes_.empty(); }
    // The commands with the part's end, its pointers counted from `base` (the format's pointers
    // count from the byte after the version byte).
    std::vector<uint8_t> bytes(uint16_t base) const;

private:
    struct OpenLoop {
        size_t start_operand;  // where the loop start's pointer goes
        int64_t start_ticks;
        std::optional<size_t> exit_operand;
        int64_t exit_ticks = 0;
    };
    void pointer_at(size_t place, size_t target);

    std::vector<uint8_t> bytes_;
    std::vector<size_t> pointers_;  // places holding offsets within the part, rebased by bytes()
    std::vector<OpenLoop> loops_;
    int64_t ticks_ = 0;
    std::optional<int64_t> loop_point_ticks_;
};

// A rhythm pattern: SSG drum hits and the YM2608 rhythm commands between them, ended by FFh.
class PatternWriter {
public:
    // Drums by their bits (1 bass drum ... 1024 ride cymbal), sounding `ticks` (1-255).
    void hit(int drums, int ticks);
    void rest(int ticks);
    void command(std::initializer_list<uint8_t> bytes);
    int ticks() const { return ticks_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int ticks_ = 0;
};

struct Voice {
    int number = 0;
    // 30h, 40h, 50h, 60h, 70h, 80h groups (operators in register order 1, 3, 2, 4), then B0h.
    std::array<uint8_t, 25> registers{};
};

struct Song {
    std::array<PartWriter, part_count> parts;
    // When any holds commands, part J starts with B4h and their eight pointers.
    std::array<PartWriter, mixer_part_count> mixer_parts;
    std::vector<PatternWriter> patterns;  // pattern n is what the rhythm part's byte n plays
    bool embed_voices = true;             // without: the header has no voice pointer
    std::vector<Voice> voices;            // the voices the song uses
    // Memo strings as the song holds them (Shift-JIS or ASCII).
    std::string mixer_files;  // the 8-channel PCM banks, two split by a comma
    std::string drum_file;    // the SSG-PCM drums' .PPS bank
    std::string pcm_file;
    std::string title;
    std::string composer;
    std::string arranger;
    std::vector<std::string> memos;
};

std::vector<uint8_t> song_bytes(const Song& song);

}  // namespace m_song_writer
