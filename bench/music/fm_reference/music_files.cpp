#include "bench/music/fm_reference/music_files.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "host/demo_music/opn_voices.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/vgm_writer.h"

namespace {

constexpr uint32_t opna_clock = opn::ym2608_default_clock;
constexpr double chip_rate = opna_clock / 144.0;
constexpr double ssg_clock = opna_clock / 4.0;  // a tone of period P sounds at ssg_clock / (16 P)
constexpr int ticks_per_second = 44100 / tick_samples;
constexpr int third_channel = 2;
namespace reg = opn::reg;
using register_logs::VgmChips;
using register_logs::VgmWriter;
constexpr uint8_t channel3_special_mode = reg::channel3_mode.put(reg::channel3_special);
// Resets B's flag, enables it and runs it.
constexpr uint8_t timer_b_running = reg::timer_reset_b | reg::timer_flag_enable_b | reg::timer_run_b;
constexpr uint8_t timer_b_tempo = 0xC8;
constexpr uint8_t ssg_tones_only = reg::ssg_mixer_value(0x7, 0x0);
constexpr uint8_t initial_ssg_coarse = 0x01;  // a period of 100h
constexpr uint8_t initial_noise_period = 0x10;
constexpr int long_file_seconds = 600;
constexpr int loop_body_seconds = 24;

double hertz(double key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

struct Note {
    int key;    // MIDI key; rest for silence
    int ticks;  // length
};
constexpr int rest = -1;

// A driver's register log: the set-up in the quiet lead-in, then ticks of writes 1/44100 s apart.
class DriverLog {
public:
    DriverLog() : vgm_({0, opna_clock, false, false})
    {
        write = [this](int port, uint8_t address, uint8_t data) {
            vgm_.write_ym2608(0, port, address, data);
            vgm_.wait(driver_write_samples);
            used_ += driver_write_samples;
        };
        // The driver's first writes give the SSG tones and noise periods, after the reference's
        // start-up (it takes SSG writes made in its first 17 ticks only at the 17th:
        // docs/opn-chips.md).
        enable_six_channels(write);
        vgm_.wait(reference_start_up_samples);
        used_ += reference_start_up_samples;
        for (int channel = 0; channel < 3; ++channel)
            write(0, static_cast<uint8_t>(opn::reg::ssg_tone_coarse + 2 * channel), initial_ssg_coarse);
        write(0, opn::reg::ssg_noise_period, initial_noise_period);
    }
    OpnRegisterWrite write;
    // The lead-in ends: the music starts on the next tick.
    void start_music(bool looping)
    {
        vgm_.wait(feature_lead_in_samples - used_);
        used_ = 0;
        if (looping)
            vgm_.mark_loop();
    }
    void end_tick()
    {
        vgm_.wait(tick_samples > used_ ? tick_samples - used_ : 0);
        used_ = 0;
    }
    std::vector<uint8_t> bytes() const { return vgm_.bytes(); }

private:
    VgmWriter vgm_;
    uint64_t used_ = 0;
};

// One voice of the music: its set-up and its writes in each tick.
struct Part {
    virtual ~Part() = default;
    virtual void set_up(const OpnRegisterWrite& write) = 0;
    virtual void tick(const OpnRegisterWrite& write, int tick) = 0;
    // 27h's mode bits this part needs (the driver writes them with its timer's every tick).
    virtual uint8_t timer_mode() const { return 0; }
};

// Where a looping melody stands at a tick.
struct Position {
    size_t index = 0;
    int into = 0;  // ticks since the note began
    int left = 0;  // ticks left of it, this one included
};

Position position_in(const std::vector<Note>& melody, int tick)
{
    int total = 0;
    for (const Note& note : melody)
        total += note.ticks;
    int at = tick % total;
    for (size_t index = 0; index < melody.size(); ++index) {
        if (at < melody[index].ticks)
            return {index, at, melody[index].ticks - at};
        at -= melody[index].ticks;
    }
    return {};
}

struct Vibrato {
    int delay = 0;  // ticks after the key-on
    double cents = 0;
    int period = 1;  // ticks a cycle
};

struct SoftEnvelope {
    int attack = 0;             // ticks to full level
    double decay_per_tick = 0;  // TL or volume steps a tick after the attack
    int sustain = 0;            // steps below full where the decay stops
};

// An FM melody with what drivers do in software every tick: vibrato and slides written as
// F-numbers, volume envelopes written as total levels, retriggers, key-ons of some operators.
struct FmPart : Part {
    int channel = 0;
    FmPatch patch;
    std::vector<Note> melody;
    Vibrato vibrato;
    int slide_ticks = 0;     // a slide from the previous note over this many ticks
    SoftEnvelope envelope;   // on the carriers' total levels
    bool retrigger = false;  // key-off and key-on in the note's first tick, no gap before it
    int slots = 0x0F;        // the operators keyed
    FmFrequency written{-1, -1};
    std::array<int, 4> written_level{-1, -1, -1, -1};

    void set_up(const OpnRegisterWrite& write) override { write_fm_patch(write, channel, patch); }

    double pitch(const Position& at, int tick) const
    {
        double key = melody[at.index].key;
        if (slide_ticks > 0 && at.into < slide_ticks && tick > at.into) {
            Position before = position_in(melody, tick - at.into - 1);
            int from = melody[before.index].key;
            if (from != rest)
                key = from + (key - from) * at.into / slide_ticks;
        }
        if (vibrato.cents > 0 && at.into >= vibrato.delay)
            key += vibrato.cents / 100 * std::sin(2 * M_PI * (at.into - vibrato.delay) / vibrato.period);
        return key;
    }

    void write_levels(const OpnRegisterWrite& write, int into)
    {
        if (envelope.attack == 0 && envelope.decay_per_tick == 0)
            return;
        double below = into < envelope.attack
                           ? 24.0 * (envelope.attack - into) / envelope.attack
                           : std::min<double>(envelope.sustain, envelope.decay_per_tick * (into - envelope.attack));
        constexpr int carriers_of[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
        constexpr int slot_offset[4] = {0, 8, 4, 12};
        int carriers = carriers_of[patch.feedback_algorithm & 7];
        for (int op = 0; op < 4; ++op) {
            if (!(carriers >> op & 1))
                continue;
            int level = std::min(0x7F, patch.operators[op].total_level + static_cast<int>(std::lround(below)));
            if (level == written_level[op])
                continue;
            written_level[op] = level;
            write(channel / 3, static_cast<uint8_t>(opn::reg::total_level + channel % 3 + slot_offset[op]),
                  static_cast<uint8_t>(level));
        }
    }

    void tick(const OpnRegisterWrite& write, int tick) override
    {
        Position at = position_in(melody, tick);
        const Note& note = melody[at.index];
        if (note.key == rest) {
            if (at.into == 0)
                write_fm_key(write, channel, false);
            return;
        }
        if (at.into == 0 && retrigger)
            write_fm_key(write, channel, false);
        write_levels(write, at.into);
        FmFrequency frequency = fm_frequency_for(hertz(pitch(at, tick)), chip_rate);
        if (frequency.f_number != written.f_number || frequency.block != written.block) {
            write_fm_frequency(write, channel, frequency);
            written = frequency;
        }
        if (at.into == 0)
            write_fm_key(write, channel, true, slots);
        // Without retriggers the note is let go a tick before its end.
        if (!retrigger && at.left == 1)
            write_fm_key(write, channel, false);
    }
};

// Channel 3 in its own mode: each operator a voice of its own with its own frequency, keyed on
// and off alone (the key-on register keeps the others' bits as the driver tracks them).
struct Channel3Part : Part {
    std::array<std::vector<Note>, 4> melodies;  // operators 1-4
    FmPatch patch;
    int keyed = 0;
    std::array<double, 4> vibrato_cents{};

    uint8_t timer_mode() const override { return channel3_special_mode; }
    void set_up(const OpnRegisterWrite& write) override { write_fm_patch(write, third_channel, patch); }

    void write_operator_frequency(const OpnRegisterWrite& write, int op, double key)
    {
        FmFrequency frequency = fm_frequency_for(hertz(key), chip_rate);
        uint8_t high = static_cast<uint8_t>(frequency.block << 3 | frequency.f_number >> 8);
        uint8_t low = static_cast<uint8_t>(frequency.f_number & 0xFF);
        if (op == 3) {
            write_fm_frequency(write, third_channel, frequency);
            return;
        }
        // Operators 1, 2, 3 take A9h, AAh, A8h (and their high bytes ADh, AEh, ACh).
        constexpr uint8_t register_of[3] = {1, 2, 0};
        write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_high + register_of[op]), high);
        write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_low + register_of[op]), low);
    }

    void tick(const OpnRegisterWrite& write, int tick) override
    {
        for (int op = 0; op < 4; ++op) {
            Position at = position_in(melodies[op], tick);
            const Note& note = melodies[op][at.index];
            int bit = 1 << op;
            if (note.key == rest || at.left == 1) {
                if (keyed & bit) {
                    keyed &= ~bit;
                    write(0, opn::reg::key_on, static_cast<uint8_t>(reg::key_on_slots.put(keyed) | third_channel));
                }
                continue;
            }
            double key = note.key + vibrato_cents[op] / 100 * std::sin(2 * M_PI * at.into / 12.0);
            if (at.into == 0 || vibrato_cents[op] > 0)
                write_operator_frequency(write, op, key);
            if (at.into == 0) {
                keyed |= bit;
                write(0, opn::reg::key_on, static_cast<uint8_t>(reg::key_on_slots.put(keyed) | third_channel));
            }
        }
    }
};

// Held notes under an LFO that is switched on and off, its rate changed, as a driver's LFO
// commands do.
struct LfoPart : Part {
    FmPart notes;
    int switch_ticks = 25;

    void set_up(const OpnRegisterWrite& write) override { notes.set_up(write); }
    void tick(const OpnRegisterWrite& write, int tick) override
    {
        if (tick % switch_ticks == 0) {
            int turn = tick / switch_ticks;
            write(0, opn::reg::lfo_control,
                  turn % 2 ? 0 : static_cast<uint8_t>(reg::lfo_enable | reg::lfo_rate.put(2 + turn % 6)));
        }
        notes.tick(write, tick);
    }
};

// An SSG melody: periods with vibrato, a software volume envelope.
struct SsgPart : Part {
    int channel = 0;
    std::vector<Note> melody;
    SoftEnvelope envelope{2, 0.5, 6};
    Vibrato vibrato;
    int written_period = -1;
    int written_level = -1;

    void set_up(const OpnRegisterWrite&) override { }
    void tick(const OpnRegisterWrite& write, int tick) override
    {
        Position at = position_in(melody, tick);
        const Note& note = melody[at.index];
        int level = 0;
        if (note.key != rest && at.left > 1) {
            double below = at.into < envelope.attack
                               ? 15.0 * (envelope.attack - at.into) / (envelope.attack + 1)
                               : std::min<double>(envelope.sustain,
                                                  envelope.decay_per_tick * (at.into - envelope.attack));
            level = 15 - static_cast<int>(std::lround(below));
            double key = note.key;
            if (vibrato.cents > 0 && at.into >= vibrato.delay)
                key += vibrato.cents / 100 * std::sin(2 * M_PI * (at.into - vibrato.delay) / vibrato.period);
            int period = ssg_period_for(hertz(key), ssg_clock);
            if (period != written_period) {
                write_ssg_tone(write, channel, period);
                written_period = period;
            }
        }
        if (level != written_level) {
            write(0, static_cast<uint8_t>(opn::reg::ssg_level + channel), reg::ssg_level_fixed.put(level));
            written_level = level;
        }
    }
};

// Noise hits on one SSG channel: the mixer turns its noise on for a hit, the volume falls.
struct SsgNoisePart : Part {
    int channel = 2;
    std::vector<int> hits;  // per eighth (6 ticks): noise period, 0 for none
    uint8_t mixer_tones = ssg_tones_only;

    void set_up(const OpnRegisterWrite&) override { }
    void tick(const OpnRegisterWrite& write, int tick) override
    {
        int step = tick / 6 % static_cast<int>(hits.size());
        int into = tick % 6;
        int period = hits[step];
        if (period == 0)
            return;
        if (into == 0) {
            write(0, opn::reg::ssg_noise_period, static_cast<uint8_t>(period));
            write(0, opn::reg::ssg_mixer, static_cast<uint8_t>((mixer_tones | 1 << channel) & ~(8 << channel)));
        }
        write(0, static_cast<uint8_t>(opn::reg::ssg_level + channel), static_cast<uint8_t>(std::max(0, 13 - 3 * into)));
        if (into == 5)
            write(0, opn::reg::ssg_mixer, mixer_tones);
    }
};

// The rhythm section: a pattern of strikes, a level changed now and then.
struct RhythmPart : Part {
    std::vector<int> pattern;  // per eighth (6 ticks): the key register's drum bits

    void set_up(const OpnRegisterWrite& write) override
    {
        const uint8_t levels[6] = {28, 26, 20, 22, 27, 24};
        set_up_rhythm(write, 0x3A, levels);
    }
    void tick(const OpnRegisterWrite& write, int tick) override
    {
        if (tick % 6 != 0)
            return;
        int step = tick / 6;
        // Now and then the hi-hat's level changes.
        if (step % 16 == 8)
            write(0, static_cast<uint8_t>(opn::reg::rhythm_instrument_first + 3),
                  static_cast<uint8_t>(0xC0 | (step % 32 ? 16 : 22)));
        int drums = pattern[step % pattern.size()];
        if (drums != 0)
            strike_rhythm(write, drums);
    }
};

using Parts = std::vector<std::shared_ptr<Part>>;

// The driver: every tick it reloads its timer and runs each part; the file lasts `seconds` (the
// loop's body when `loop_seconds` is given, played on by the loop).
FeatureFile music_file(const std::string& name, const Parts& parts, int seconds, int body_seconds = 0)
{
    DriverLog log;
    uint8_t mode = 0;
    for (const auto& part : parts)
        mode |= part->timer_mode();
    log.write(0, opn::reg::timer_b, timer_b_tempo);
    log.write(0, opn::reg::timer_control, static_cast<uint8_t>(timer_b_running | mode));
    log.write(0, opn::reg::ssg_mixer, ssg_tones_only);
    for (const auto& part : parts)
        part->set_up(log.write);
    log.start_music(body_seconds > 0);
    int ticks = (body_seconds > 0 ? body_seconds : seconds) * ticks_per_second;
    for (int tick = 0; tick < ticks; ++tick) {
        log.write(0, opn::reg::timer_b, timer_b_tempo);
        log.write(0, opn::reg::timer_control, static_cast<uint8_t>(timer_b_running | mode));
        for (const auto& part : parts)
            part->tick(log.write, tick);
        log.end_tick();
    }
    return {name, log.bytes(), seconds};
}

FmOperatorPatch op(uint8_t detune_multiple, uint8_t level, uint8_t attack = 0x1F, uint8_t decay = 0x05,
                   uint8_t sustain = 0x02, uint8_t release = 0x27)
{
    return {detune_multiple, level, attack, decay, sustain, release, 0};
}

FmPatch lead_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = 5 << 3 | 4;
    patch.operators[0] = op(0x02, 0x22);
    patch.operators[1] = op(0x01, 0x10, 0x1F, 0x03, 0x01, 0x17);
    patch.operators[2] = op(0x04, 0x2A);
    patch.operators[3] = op(0x01, 0x12, 0x1F, 0x04, 0x01, 0x17);
    return patch;
}

FmPatch bass_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = 6 << 3 | 0;
    patch.operators[0] = op(0x00, 0x1E, 0x1F, 0x0A, 0x04, 0x47);
    patch.operators[1] = op(0x01, 0x24, 0x1F, 0x0C, 0x04, 0x47);
    patch.operators[2] = op(0x01, 0x1A, 0x1F, 0x0E, 0x05, 0x47);
    patch.operators[3] = op(0x01, 0x0C, 0x1F, 0x09, 0x03, 0x27);
    return patch;
}

FmPatch organ_patch(uint8_t pan_and_sensitivity = 0xC0)
{
    FmPatch patch;
    patch.feedback_algorithm = 2 << 3 | 7;
    patch.operators[0] = op(0x01, 0x20, 0x1C, 0x00, 0x00, 0x07);
    patch.operators[1] = op(0x02, 0x24, 0x1C, 0x00, 0x00, 0x07);
    patch.operators[2] = op(0x03, 0x28, 0x1C, 0x00, 0x00, 0x07);
    patch.operators[3] = op(0x04, 0x2C, 0x1C, 0x00, 0x00, 0x07);
    patch.pan_lfo_sensitivity = pan_and_sensitivity;
    return patch;
}

std::vector<Note> notes(std::initializer_list<int> keys, int ticks)
{
    std::vector<Note> melody;
    for (int key : keys)
        melody.push_back({key, ticks});
    return melody;
}

// The lead: vibrato after a delay, slides between notes, some of them across a block's edge
// (the F-number at the top of its range handing over to the next block).
std::shared_ptr<Part> vibrato_lead(int channel = 0)
{
    auto part = std::make_shared<FmPart>();
    part->channel = channel;
    part->patch = lead_patch();
    part->melody = {{69, 24}, {74, 12},  {76, 12}, {81, 36}, {79, 12}, {77, 18}, {76, 6},
                    {74, 24}, {rest, 6}, {62, 18}, {66, 12}, {78, 24}, {71, 24}, {rest, 12}};
    part->vibrato = {8, 30, 9};  // about A4 it crosses the F-number's top into the block below
    part->slide_ticks = 4;
    return part;
}

std::shared_ptr<Part> enveloped_bass(int channel = 1)
{
    auto part = std::make_shared<FmPart>();
    part->channel = channel;
    part->patch = bass_patch();
    part->melody = notes({45, 45, 52, 45, 43, 43, 50, 43, 41, 41, 48, 41, 40, 47, 52, 40}, 12);
    part->envelope = {2, 1.5, 30};
    return part;
}

// Repeated notes struck again within one tick: key-off, frequency, key-on together.
std::shared_ptr<Part> retriggered_chords(int channel)
{
    auto part = std::make_shared<FmPart>();
    part->channel = channel;
    part->patch = organ_patch();
    part->patch.operators[3].total_level = 0x18;
    part->melody = notes({64, 64, 64, 67, 67, 67, 62, 62, 60, 60, 60, 64}, 6);
    part->retrigger = true;
    part->envelope = {0, 2.0, 20};
    return part;
}

// Only some operators keyed: the upper two of an organ.
std::shared_ptr<Part> slot_masked(int channel)
{
    auto part = std::make_shared<FmPart>();
    part->channel = channel;
    part->patch = organ_patch(0x80);
    part->melody = notes({72, 76, 79, 76, 74, 77, 81, 77}, 12);
    part->slots = 0x0C;
    return part;
}

std::shared_ptr<Part> channel3_voices()
{
    auto part = std::make_shared<Channel3Part>();
    part->patch = organ_patch(0x40);
    for (FmOperatorPatch& slot : part->patch.operators) {
        slot.detune_multiple = 0x01;
        slot.total_level = 0x1E;
    }
    part->melodies[0] = notes({57, 57, 60, 62}, 24);
    part->melodies[1] = {{64, 12}, {rest, 12}, {65, 12}, {rest, 12}, {67, 24}, {65, 24}};
    part->melodies[2] = notes({69, 72, 71, 69, 67, 69}, 16);
    part->melodies[3] = {{rest, 6}, {76, 18}, {rest, 6}, {77, 18}, {79, 48}};
    part->vibrato_cents = {0, 0, 12, 0};
    return part;
}

std::shared_ptr<Part> lfo_pad(int channel)
{
    auto part = std::make_shared<LfoPart>();
    part->notes.channel = channel;
    FmPatch patch = organ_patch(static_cast<uint8_t>(0xC0 | 2 << 4 | 4));  // AM 2, PM 4
    for (FmOperatorPatch& slot : patch.operators)
        slot.am_decay |= reg::am_on;
    part->notes.patch = patch;
    part->notes.melody = notes({60, 65, 62, 67}, 48);
    return part;
}

std::shared_ptr<Part> ssg_melody(int channel, std::vector<Note> melody, Vibrato vibrato = {})
{
    auto part = std::make_shared<SsgPart>();
    part->channel = channel;
    part->melody = std::move(melody);
    part->vibrato = vibrato;
    return part;
}

std::shared_ptr<Part> ssg_noise()
{
    auto part = std::make_shared<SsgNoisePart>();
    part->hits = {0, 6, 0, 6, 0, 6, 1, 6};
    return part;
}

std::shared_ptr<Part> rhythm_pattern()
{
    auto part = std::make_shared<RhythmPart>();
    part->pattern = {0x09, 0x08, 0x0A, 0x08, 0x09, 0x18, 0x2A, 0x08, 0x05, 0x08, 0x0A, 0x28, 0x09, 0x10, 0x3A, 0x18};
    return part;
}

std::shared_ptr<Part> ssg_vibrato_melody()
{
    return ssg_melody(0, {{81, 12}, {84, 12}, {88, 24}, {86, 12}, {84, 12}, {83, 24}}, {6, 25, 8});
}

std::shared_ptr<Part> ssg_arpeggio()
{
    return ssg_melody(1, notes({57, 64, 69, 64, 55, 62, 67, 62}, 6));
}

Parts ssg_parts()
{
    return {ssg_vibrato_melody(), ssg_arpeggio(), ssg_noise()};
}

Parts all_parts()
{
    Parts parts = {vibrato_lead(), enveloped_bass(), channel3_voices(), retriggered_chords(3),
                   slot_masked(4), lfo_pad(5),       rhythm_pattern()};
    for (const auto& part : ssg_parts())
        parts.push_back(part);
    return parts;
}

// FM and SSG at the same pitches and an octave apart: their sum depends on where each one's edges
// and phase fall.
FeatureFile fm_beside_ssg()
{
    auto fm = std::make_shared<FmPart>();
    fm->channel = 0;
    fm->patch = organ_patch();
    fm->melody = {{57, 40}, {rest, 10}, {64, 40}, {rest, 10}, {69, 40}, {rest, 10}, {60, 40}, {rest, 10}};
    auto fm_high = std::make_shared<FmPart>(*fm);
    fm_high->channel = 1;
    for (Note& note : fm_high->melody)
        if (note.key != rest)
            note.key += 12;
    auto unison = ssg_melody(0, fm->melody);
    auto octave = ssg_melody(1, fm_high->melody);
    static_cast<SsgPart&>(*unison).envelope = {0, 0, 0};
    static_cast<SsgPart&>(*octave).envelope = {0, 0.2, 4};
    Parts parts = {fm, fm_high, unison, octave};
    return music_file("fm_beside_ssg", parts, 8);
}

// Six channels at once, each with all its operators sounding at full level: their sum is far
// beyond what the output can hold. With `ssg`, two SSG tones at full level join them halfway.
FeatureFile six_loud_channels(bool ssg)
{
    Parts parts;
    const int chord[6] = {48, 55, 60, 64, 67, 72};
    for (int channel = 0; channel < 6; ++channel) {
        auto part = std::make_shared<FmPart>();
        part->channel = channel;
        part->patch = organ_patch();
        for (FmOperatorPatch& slot : part->patch.operators)
            slot.total_level = 0;
        part->melody = {{chord[channel], 40}, {rest, 10}, {chord[channel] + 2, 40}, {rest, 10}};
        parts.push_back(part);
    }
    if (!ssg)
        return music_file("six_loud_channels", parts, 6);
    parts.push_back(ssg_melody(0, {{rest, 150}, {69, 150}}, {}));
    parts.push_back(ssg_melody(1, {{rest, 150}, {76, 150}}, {}));
    return music_file("six_loud_channels_and_ssg", parts, 6);
}

// The composite-sine mode: timer A's overflows key channel 3's operators on (and off at once),
// at three timer rates, with operator 1 alone sounding and then all four.
FeatureFile composite_sine_mode()
{
    DriverLog log;
    FmPatch patch;
    patch.feedback_algorithm = 7;
    for (FmOperatorPatch& slot : patch.operators)
        slot = {0x01, 0x7F, 0x1F, 0x00, 0x00, 0x01, 0};
    patch.operators[0].total_level = 0x10;
    write_fm_patch(log.write, third_channel, patch);
    const double hertz_of[4] = {700, 1200, 2500, 300};  // operators 1-4
    constexpr uint8_t register_of[3] = {1, 2, 0};       // operators 1-3 at A9h, AAh, A8h
    for (int op = 0; op < 3; ++op) {
        FmFrequency frequency = fm_frequency_for(hertz_of[op], chip_rate);
        log.write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_high + register_of[op]),
                  static_cast<uint8_t>(frequency.block << 3 | frequency.f_number >> 8));
        log.write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_low + register_of[op]),
                  static_cast<uint8_t>(frequency.f_number & 0xFF));
    }
    write_fm_frequency(log.write, third_channel, fm_frequency_for(hertz_of[3], chip_rate));
    log.start_music(false);
    constexpr uint8_t csm_running_a = 0x85;  // composite sine, timer A loaded and running, its flag on
    int seconds = 0;
    for (bool all : {false, true}) {
        if (all) {
            constexpr int slot_offset[4] = {0, 8, 4, 12};
            for (int op = 1; op < 4; ++op)
                log.write(0, static_cast<uint8_t>(opn::reg::total_level + third_channel + slot_offset[op]), 0x14);
        }
        for (int samples : {100, 300, 800}) {
            int value = 1024 - samples;
            log.write(0, opn::reg::timer_a_high, static_cast<uint8_t>(value >> 2));
            log.write(0, opn::reg::timer_a_low, static_cast<uint8_t>(value & 3));
            log.write(0, opn::reg::timer_control, csm_running_a);
            for (int tick = 0; tick < ticks_per_second * 3 / 4; ++tick)
                log.end_tick();
            log.write(0, opn::reg::timer_control, 0);
            for (int tick = 0; tick < ticks_per_second / 4; ++tick)
                log.end_tick();
            ++seconds;
        }
    }
    return {"composite_sine_mode", log.bytes(), seconds};
}

}  // namespace

std::vector<FeatureFile> music_files()
{
    std::vector<FeatureFile> files;
    files.push_back(music_file("music_vibrato_slides", {vibrato_lead()}, 10));
    files.push_back(music_file("music_tl_envelopes", {enveloped_bass()}, 8));
    files.push_back(music_file("music_retriggers", {retriggered_chords(0)}, 8));
    files.push_back(music_file("music_slot_masks", {slot_masked(0)}, 8));
    files.push_back(music_file("music_channel3_mode", {channel3_voices()}, 8));
    files.push_back(music_file("music_lfo_switching", {lfo_pad(0)}, 12));
    files.push_back(music_file("music_ssg_vibrato", {ssg_vibrato_melody()}, 8));
    files.push_back(music_file("music_ssg_arpeggio", {ssg_arpeggio()}, 8));
    files.push_back(music_file("music_ssg_noise", {ssg_noise()}, 8));
    files.push_back(music_file("music_ssg", ssg_parts(), 8));
    files.push_back(music_file("music_rhythm", {rhythm_pattern()}, 8));
    files.push_back(music_file("music_mixed", all_parts(), 16));
    files.push_back(music_file("music_ten_minutes", all_parts(), long_file_seconds, loop_body_seconds));
    files.push_back(fm_beside_ssg());
    files.push_back(six_loud_channels(false));
    files.push_back(six_loud_channels(true));
    files.push_back(composite_sine_mode());
    return files;
}
