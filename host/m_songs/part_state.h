// The working state of one part, as the driver keeps it for each of its parts.
#pragma once
#include <array>
#include <cstdint>

namespace m_songs {

enum class PartKind : uint8_t { fm, ssg, adpcm, rhythm };

// Where a PCM part's notes sound: the chip's ADPCM-B, the 86 board's PCM, or a channel of the
// 8-channel PCM mixer (docs/m-song-pcm.md).
enum class PcmRoute : uint8_t { adpcm_b, board_pcm, mixer };

// Bits of Part::mask: why a part plays silently (its commands still run).
constexpr uint8_t masked_by_effect = 0x02;  // an effect has its channel
constexpr uint8_t masked_no_memory = 0x04;  // the ADPCM part without memory or bank
constexpr uint8_t masked_no_slots = 0x20;   // `s0`: no operators
constexpr uint8_t masked_by_song = 0x40;    // the `m` command

// Bits of Part::lfo_switch, as `*A` and `*B` set them.
constexpr uint8_t lfo1_pitch = 0x01, lfo1_volume = 0x02, lfo1_free = 0x04;
constexpr uint8_t portamento_on = 0x08;
constexpr uint8_t lfo2_pitch = 0x10, lfo2_volume = 0x20, lfo2_free = 0x40;

// Part::keyoff_state: the note was keyed off (or none sounds), or is tied to the next.
constexpr uint8_t keyed_off = 0xFF;
constexpr uint8_t tied = 0x02;

// Part::loop_state, for counting the song's passes.
constexpr uint8_t not_looped = 0;
constexpr uint8_t looped = 1;
constexpr uint8_t ended = 3;

constexpr uint8_t rest_note = 0xFF;
constexpr uint8_t starting_fm_volume = 108;  // an FM part's volume before its first `v`

struct SoftLfo {
    int16_t value = 0;
    uint8_t delay = 0, speed = 0, step = 0, count = 0;  // as they run
    uint8_t delay_set = 0, speed_set = 0, step_set = 0, count_set = 0;
    uint8_t wave = 0;
    uint8_t depth_speed = 0, depth_speed_set = 0;  // cycles between depth changes
    uint8_t depth_change = 0;                      // signed
    uint8_t depth_count = 0xFF, depth_count_set = 0xFF;
    bool on_timer_a = false;
    uint8_t operators = 0;  // FM: operators a volume or channel-3 pitch LFO works on
};

// The software envelope of SSG and ADPCM parts, of either kind.
struct SoftEnvelope {
    static constexpr int8_t second_kind = -1;
    static constexpr int8_t attack = 0, decay = 1, release = 2, none = 3;
    int8_t phase = none;  // first kind: attack, decay, release; or second_kind
    // First kind.
    uint8_t attack_length = 0, attack_length_set = 0;
    int8_t decay_depth = 0;
    uint8_t sustain_rate = 0, sustain_rate_set = 0;
    uint8_t release_rate = 0, release_rate_set = 0;
    int8_t value = 0;
    // Second kind.
    uint8_t stage = 0;  // 0 silent, 1 attack, 2 decay, 3 sustain, 4 release
    uint8_t attack_rate = 0, decay_rate = 0, sustain_rate2 = 0, release_rate2 = 0;
    uint8_t sustain_level = 0, attack_level = 0;
    int8_t attack_count = 0, decay_count = 0, sustain_count = 0, release_count = 0;
    uint8_t level = 0;
    bool on_timer_a = false;
};

struct Part {
    PartKind kind = PartKind::fm;
    char letter = 'A';
    int port = 0;              // register bank
    int channel = 0;           // within the bank (FM), or SSG channel
    uint8_t channel3_bit = 0;  // 1, 2, 4, 8 for the parts on FM channel 3
    bool effect_part = false;  // the FM effect's own part

    int32_t address = -1;       // next byte; -1: the part has no data
    int32_t loop_address = -1;  // `L`
    bool stuck = false;         // ran past the reading budget: damaged, stopped for good
    uint8_t length = 1;         // ticks left of the note
    uint8_t gate = 0;           // key off at this many ticks left
    uint16_t frequency = 0;     // block and F-number, SSG period or delta-N; 0 for none
    int16_t detune = 0;
    int16_t portamento = 0, portamento_step = 0, portamento_rest = 0;
    uint8_t volume = 0;
    uint8_t volume_push = 0;  // one note's volume + 1, or 0
    int8_t transpose = 0, master_transpose = 0;
    std::array<SoftLfo, 2> lfo{};
    uint8_t lfo_switch = 0;
    SoftEnvelope envelope{};
    bool scaled_detune = false;
    uint8_t pan = 0;         // FM: B4h (pan and sensitivities); ADPCM: 01h pan bits
    uint8_t tone_noise = 0;  // SSG mixer bits of `P`
    uint8_t voice = 0;
    uint8_t loop_state = not_looped;
    uint8_t carrier = 0;               // slot bits 7-4
    std::array<uint8_t, 4> slot_tl{};  // TL of operators 1, 3, 2, 4 (register order)
    uint8_t slot_mask = 0;             // operators the part plays, bits 7-4
    uint8_t voice_mask = 0;            // the same in register order, both nibbles
    uint8_t mask = 0;
    uint8_t keyoff_state = keyed_off;
    uint8_t gate_ticks = 0, gate_fraction = 0, shortest = 0, gate_random = 0;
    uint8_t hardware_lfo_delay = 0, hardware_lfo_count = 0;
    uint8_t note = rest_note;       // the note sounding (after transposition)
    uint8_t last_note = rest_note;  // before transposition, for `x`
    uint8_t slot_delay = 0, slot_delay_count = 0, slot_delay_keep = 0;
    uint8_t algorithm_feedback = 0;
    PcmRoute route = PcmRoute::adpcm_b;  // PCM parts: where they sound (`channel`: the mixer's)
    uint32_t wide_frequency = 0;         // PCM parts on a device: the note's delta-N, not held to 16 bits
};

}  // namespace m_songs
