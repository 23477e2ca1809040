// Everything the driver keeps while a song plays: its parts and the state they share.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/m_songs/board_traits.h"
#include "host/m_songs/companions/adpcm_bank.h"
#include "host/m_songs/driver_timers.h"
#include "host/m_songs/part_state.h"
#include "host/m_songs/register_output.h"
#include "host/m_songs/song_bytes.h"
#include "host/m_songs/song_layout.h"
#include "host/m_songs/voice_records.h"

namespace m_songs {

// Start and stop addresses of the bank's samples, in 32-byte units of ADPCM memory.
using AdpcmSamples = std::array<BankSample, adpcm_bank_samples>;

struct SsgEffect {
    uint8_t priority = 0;           // 0: none sounds; 1: an SSG drum
    uint8_t number = 0xFF;          // FFh: none
    const uint8_t* step = nullptr;  // the next step of the effect's data
    uint8_t ticks = 0;              // timer-A ticks left of this step
    uint16_t tone = 0;
    int16_t tone_sweep = 0;
    uint8_t noise = 0;
    uint8_t noise_sweep = 0;
    uint8_t noise_sweep_count = 0;
    uint16_t sampled_ticks = 0;  // an SSG-PCM drum: timer-A ticks until it has played out
};

struct PcmDevices;

struct AdpcmVoice {
    uint16_t start = 0, stop = 0;
    uint16_t repeat_start = 0, repeat_stop = 0;
    uint16_t release = 0x8000;  // 8000h: none
};

struct Driver {
    explicit Driver(const BoardTraits& traits) : board(traits), timers(traits.clocks_per_sample), out(timers) { }

    BoardTraits board;
    DriverTimers timers;
    RegisterOutput out;
    SongBytes song;
    SongLayout layout;
    VoiceRecords voices;
    AdpcmSamples samples{};

    // The parts in the order each tick runs them, and where the special ones are.
    std::vector<Part> parts;
    int ssg3 = -1;  // part I, which the SSG drums and effects take over
    int adpcm_part = -1;
    int rhythm_part = -1;
    std::array<int, 4> channel3_parts{-1, -1, -1, -1};  // C and the extra parts, by bit 1, 2, 4, 8
    int effect_part = -1;                               // the FM effect's own part
    std::vector<int> effect_targets;                    // the parts whose channel the FM effect takes

    // Shared by the parts of one tick.
    bool tie = false;          // `&` read since the last note
    uint8_t accent_fresh = 0;  // DEh/DDh read since the last note
    uint8_t loop_work = 0;

    // The song's progress.
    uint8_t status1 = 0;
    uint8_t passes = 0;           // loops completed; 255 when the song has ended
    bool stop_requested = false;  // the fade has run out
    bool winding_down = false;    // the song is over: notes ring out, no data is read

    // Tempo.
    uint8_t timer_b_value = 200, timer_b_kept = 200;  // `T`
    uint8_t tempo = 0, tempo_kept = 0;                // `t`
    int timer_b_written = -1;
    uint8_t bar_length = 96, bar_tick = 0;
    uint16_t bars = 0;

    uint8_t timer_a_count = 0, timer_a_at_tick = 0;
    uint8_t fade_speed = 0, fade_volume = 0;

    // Level downs (DF DS DP DR) and the values they start from.
    uint8_t fm_down = 0, ssg_down = 0, pcm_down = 0, rhythm_down = 0;
    uint8_t fm_down_start = 0, ssg_down_start = 0, pcm_down_start = 0, rhythm_down_start = 0;

    // FM.
    std::array<std::array<uint8_t, 3>, 2> key_slots{};  // operators keyed on, by bank and channel
    uint8_t channel3_algorithm = 0;
    bool keep_algorithm = false;   // a voice reset keeps the part's algorithm and feedback
    uint8_t channel3_mode = 0x3F;  // register 27h
    uint8_t channel3_mode_kept = 0x3F;
    uint8_t channel3_users = 0;  // parts that need each operator's own frequency
    bool slot_detunes_on = false;
    std::array<int16_t, 4> slot_detune{};  // operators 1-4
    uint8_t lfo_register = 0;              // 22h
    bool fm_effect_on = false;

    // SSG.
    uint8_t noise = 0, noise_written = 0;
    SsgEffect effect;

    // Rhythm part and rhythm section.
    int32_t pattern = -1;  // the pattern being played; -1: none (its end)
    std::array<uint8_t, 6> rhythm_instruments{};
    uint8_t rhythm_total = 48;
    uint8_t rhythm_struck = 0;
    uint8_t rhythm_mask = 0xFF;

    // ADPCM.
    AdpcmVoice adpcm;

    // The PCM sources beside the chip (nullptr: none), and the 8-channel PCM parts.
    PcmDevices* devices = nullptr;
    std::array<int, 8> mixer_parts{-1, -1, -1, -1, -1, -1, -1, -1};
    bool board_pcm_adpcm_compatible = false;  // the `A1` command

    uint16_t seed = 0;
};

}  // namespace m_songs
