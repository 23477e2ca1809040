// The driver's work on its parts, one group of commands or one sound source per file; this
// header names what the files call of each other.
#pragma once
#include <cstdint>

#include "host/m_songs/driver_state.h"
#include "host/opn/register_map.h"

namespace m_songs {

constexpr uint8_t portamento_byte = 0xDA;                     // the command `{`
constexpr uint8_t operator1_slot = 0x10;                      // operator 1's bit in a slot mask
constexpr uint8_t channel3_mixer_bits = 0x24;                 // the SSG mixer's tone and noise of channel 3
constexpr uint8_t channel3_volume = opn::reg::ssg_level + 2;  // SSG channel 3's level register

// What a command leaves the reading of a part to do.
enum class Flow {
    next,         // read on
    note,         // the command played a note (portamento): the reading ends
    masked,       // read on with the part masked
    playing,      // read on with the part playing
    end_of_part,  // the byte ends the part, as 80h does
};

// part_reading.cpp
uint8_t next_byte(Part& part, const Driver& driver);
uint16_t next_word(Part& part, const Driver& driver);
void skip_bytes(Part& part, int count);
// Reads up to the next note and plays it (or passes it silently when masked); true when the
// part ran out without a loop point while playing, so the tick goes on to its LFO and envelope.
bool read_part(Driver& driver, Part& part, bool masked);
// Counts a part's loop state into the pass of this tick.
void count_pass(Driver& driver, const Part& part);
// A part another part's command starts: at `address`, keyed off and silent until its first note,
// its LFOs' depth counts at rest.
void start_part_at(Part& part, uint16_t address, uint8_t volume);
// The start of a part's tick: false when the tick ends there (the part is over, or the song is
// winding down, where an unmasked part only runs its modulation).
bool tick_goes_on(Driver& driver, Part& part, void (*modulation)(Driver&, Part&));
// The tick of a part that is not masked: its length counted, the note released at its gate, the
// next one read at its end; then its modulation and the pass.
void run_sounding_tick(Driver& driver, Part& part, void (*release)(Driver&, Part&), void (*modulation)(Driver&, Part&));

// part_kinds.cpp: what each kind of part does its own way.
struct PartKindWork {
    void (*run_tick)(Driver&, Part&);
    void (*set_frequency)(Part&, uint8_t note);  // nullptr: the kind plays no notes of its own
    // A note's volume, pitch and key-on once its frequency, length and gate are set.
    void (*sound_note)(Driver&, Part&);
};
const PartKindWork& work_of(PartKind kind);

// part_notes.cpp
uint8_t transposed(const Part& part, uint8_t note);
void compute_gate(Driver& driver, Part& part);
void take_accent(Driver& driver, Part& part);
void finish_note(Driver& driver, Part& part);
void silent_note(Driver& driver, Part& part);
uint16_t random_below(Driver& driver, uint16_t range);
// The note's LFO restart (and, for SSG and ADPCM parts, envelope restart) at a note; returns
// the note with `x` replaced by the note before.
uint8_t start_note_modulation(Driver& driver, Part& part, uint8_t note);

// part_commands.cpp
Flow run_command(Driver& driver, Part& part, uint8_t command);
int operand_count(uint8_t command);

// common_commands.cpp, volume_commands.cpp, tempo.cpp, repeats.cpp
Flow common_command(Driver& driver, Part& part, uint8_t command, bool& handled);
Flow volume_command(Driver& driver, Part& part, uint8_t command, bool& handled);
void tempo_command(Driver& driver, Part& part);
// `T`: the timer-B value, and the tempo it makes.
void set_timer_b(Driver& driver, uint8_t value);
void write_tempo(Driver& driver);
Flow repeat_command(Driver& driver, Part& part, uint8_t command);

// soft_lfo.cpp, lfo_commands.cpp
void restart_lfo(SoftLfo& lfo);
bool step_lfo(Driver& driver, Part& part, int which);
bool lfo_command(Driver& driver, Part& part, uint8_t command);
// Runs the LFOs of a tick; returns the switch bits of what changed (and the portamento bit).
uint8_t step_modulation(Driver& driver, Part& part);
// After a tick's reading of an SSG or ADPCM part: its LFOs, portamento and envelope, and the
// pitch and volume they moved written again.
void step_pitch_and_volume(Driver& driver, Part& part, void (*write_pitch)(Driver&, Part&),
                           void (*write_volume)(Driver&, Part&));

// soft_envelope.cpp, envelope_commands.cpp
void restart_envelope(Driver& driver, Part& part);
bool step_envelope(Driver& driver, Part& part);
void release_envelope(Part& part);
bool envelope_command(Part& part, uint8_t command, const Driver& driver);

// portamento.cpp
Flow portamento_command(Driver& driver, Part& part);
void step_portamento(Part& part);

// fm_part.cpp
void run_fm_tick(Driver& driver, Part& part);
void fm_volume(Driver& driver, Part& part);
void fm_pitch(Driver& driver, Part& part);
void fm_key_on(Driver& driver, Part& part);
void fm_key_off(Driver& driver, Part& part);
void fm_set_frequency(Part& part, uint8_t note);
void sound_fm_note(Driver& driver, Part& part);
void write_fm(Driver& driver, const Part& part, uint8_t address, uint8_t data);

// fm_voices.cpp
void set_voice(Driver& driver, Part& part, uint8_t number);
void silence_fm_part(Driver& driver, Part& part);
void reset_voice(Driver& driver, Part& part);

// fm_commands.cpp, fm3_mode.cpp, fm_effect.cpp
Flow fm_command(Driver& driver, Part& part, uint8_t command, bool& handled);
Flow set_slot_mask(Driver& driver, Part& part);
void update_channel3_mode(Driver& driver, Part& part);
bool fm3_command(Driver& driver, Part& part, uint8_t command);
void start_fm_effect(Driver& driver, uint8_t number);
void stop_fm_effect(Driver& driver);
void play_fm_effect(Driver& driver);

// ssg_part.cpp, ssg_commands.cpp
void run_ssg_tick(Driver& driver, Part& part);
void sound_ssg_note(Driver& driver, Part& part);
void ssg_volume(Driver& driver, Part& part);
void ssg_pitch(Driver& driver, Part& part);
void ssg_set_frequency(Part& part, uint8_t note);
bool ssg_resumes(Driver& driver, Part& part, uint8_t byte);
Flow ssg_command(Driver& driver, Part& part, uint8_t command, bool& handled);

// ssg_effects.cpp
void start_ssg_effect(Driver& driver, uint8_t number);
void stop_ssg_effect(Driver& driver);
void play_ssg_effect(Driver& driver);

// adpcm_part.cpp
void run_adpcm_tick(Driver& driver, Part& part);
void sound_adpcm_note(Driver& driver, Part& part);
void adpcm_set_frequency(Part& part, uint8_t note);
Flow adpcm_command(Driver& driver, Part& part, uint8_t command, bool& handled);

// device_pcm_part.cpp: the PCM parts on the devices beside the chip
void device_select(Driver& driver, Part& part, uint8_t number);
void device_repeat(Driver& driver, Part& part, int16_t start, int16_t end, uint16_t release);
void device_pan(Driver& driver, Part& part, uint8_t value);
void device_pan_ex(Driver& driver, Part& part, int8_t value, uint8_t flag);
void device_pitch(Driver& driver, Part& part, int move);  // move: detune and pitch LFO, in delta-N
void device_volume(Driver& driver, Part& part, int level);
void device_key_on(Driver& driver, Part& part);
void device_key_off(Driver& driver, Part& part);
void device_silence(Driver& driver, Part& part);
void set_board_pcm_mode(Driver& driver, bool adpcm_compatible);
// B4h at the start of part J: the eight 8-channel parts' pointers.
void start_mixer_parts(Driver& driver, Part& part);

// ssg_pcm_drums.cpp: the rhythm part's SSG-PCM drums
bool sampled_drums(const Driver& driver);
void start_sampled_drum(Driver& driver, const Part& rhythm, uint16_t drums);
bool sampled_drum_command(Driver& driver, Part& part, uint8_t command);

// rhythm_part.cpp, rhythm_section.cpp
void run_rhythm_tick(Driver& driver, Part& part);
bool rhythm_section_command(Driver& driver, Part& part, uint8_t command);
void strike_rhythm_section(Driver& driver, uint16_t drums);
void write_rhythm_total(Driver& driver);

// part_mask.cpp
Flow mask_command(Driver& driver, Part& part);

// fade.cpp
void step_fade(Driver& driver);

}  // namespace m_songs
