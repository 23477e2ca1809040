/*
 * Turns the bytes of a song into register writes spaced by waits in master clocks. create reads
 * the layout and builds the parts; the caller then asks run_to_wait again and again for the clocks
 * until the next event, with 0 once the song is finished. The first call sends the chip's starting
 * state, and later ones run the timer ticks due at now_. Timer B runs the parts, while timer A
 * drives the fade and the effects. A moment's writes gather in holding_ and reach the caller's
 * sink once it is known whether a loop point precedes them.
 */
#include "host/m_songs/sequencer.h"

#include <algorithm>

#include "host/m_songs/driver_tables.h"
#include "host/m_songs/driver_work.h"
#include "host/m_songs/song_layout.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t starting_ssg_volume = 8;
constexpr uint8_t starting_adpcm_volume = 128;
constexpr uint8_t starting_rhythm_volume = 15;
constexpr uint8_t centre = reg::pan_left | reg::pan_right;
constexpr uint8_t tone_only = 0x07;
constexpr uint8_t starting_timer_b = 200;
constexpr uint8_t all_keys_off = 0xBF;
constexpr uint8_t rhythm_instrument_start = reg::rhythm_left | reg::rhythm_right | reg::rhythm_instrument_level.put(15);
constexpr uint8_t rhythm_total_start = 48;
constexpr double ring_out_seconds = 1.5;
constexpr uint8_t song_ended = 255;

Part make_part(PartKind kind, char letter, int port, int channel)
{
    Part part;
    part.kind = kind;
    part.letter = letter;
    part.port = port;
    part.channel = channel;
    for (SoftLfo& lfo : part.lfo)
        lfo.depth_count = lfo.depth_count_set = 0xFF;
    return part;
}

void start_part(Part& part, const SongLayout& layout, int slot)
{
    // A slot below zero, or one the song leaves empty, keeps the address Part starts with; the
    // volume and the other starting values are set either way.
    if (slot >= 0 && layout.parts[static_cast<size_t>(slot)])
        part.address = *layout.parts[static_cast<size_t>(slot)];
    switch (part.kind) {
    case PartKind::fm:
        part.volume = starting_fm_volume;
        part.pan = centre;
        part.slot_mask = all_slots;
        part.voice_mask = 0xFF;
        break;
    case PartKind::ssg:
        part.volume = starting_ssg_volume;
        part.tone_noise = tone_only;
        break;
    case PartKind::adpcm:
        part.volume = starting_adpcm_volume;
        part.pan = centre;
        break;
    case PartKind::rhythm:
        part.volume = starting_rhythm_volume;
        break;
    }
}

// Part J's route, and whether what it plays from is there.
bool part_j_has_bank(const SequencerSetup& setup, bool has_bank)
{
    switch (setup.pcm.part_j) {
    case PcmRoute::adpcm_b:
        return has_bank;
    case PcmRoute::board_pcm:
        return setup.pcm.board_pcm != nullptr;
    case PcmRoute::mixer:
        return setup.pcm.emulated != nullptr;
    }
    return false;
}

// The parts of the board, in the order each tick runs them.
void build_parts(Driver& driver, std::vector<int>& order, const SequencerSetup& setup, bool has_bank)
{
    const SongLayout& layout = driver.layout;
    bool opna = driver.board.opna;
    // Copies the part in, fills its starting values and returns its index, which stays right as
    // more parts are added. A slot of -1 gives the part no song data, and a false runs keeps it
    // out of the tick order.
    auto add = [&](Part part, int slot, bool runs) {
        start_part(part, layout, slot);
        driver.parts.push_back(part);
        int index = static_cast<int>(driver.parts.size()) - 1;
        if (runs)
            order.push_back(index);
        return index;
    };
    int ssg[3];
    for (int channel = 0; channel < 3; ++channel)
        ssg[channel] = add(make_part(PartKind::ssg, part_letters[part_g + channel], 0, channel), part_g + channel,
                           true);
    driver.ssg3 = ssg[2];
    int fm[6];
    if (opna)
        for (int channel = 0; channel < 3; ++channel)
            fm[3 + channel] = add(make_part(PartKind::fm, part_letters[part_d + channel], 1, channel), part_d + channel,
                                  true);
    for (int channel = 0; channel < 3; ++channel)
        fm[channel] = add(make_part(PartKind::fm, part_letters[part_a + channel], 0, channel), part_a + channel, true);
    driver.channel3_parts[0] = fm[2];
    for (int extra = 0; extra < 3; ++extra) {
        // On the OPNA three more parts for channel 3; on the OPN these are D E F.
        Part part = make_part(PartKind::fm, opna ? 'X' : part_letters[part_d + extra], 0, 2);
        int index = add(part, opna ? -1 : part_d + extra, true);
        Part& added = driver.parts[static_cast<size_t>(index)];
        // add has just run start_part, which gives every FM part all its slots and a full voice
        // mask, so these parts can only be emptied after it.
        if (opna) {
            added.volume = 0;
            added.pan = 0;
            added.slot_mask = 0;
            added.voice_mask = 0;
        } else {
            added.slot_mask = 0;
            added.voice_mask = 0;
            added.mask |= masked_no_slots;
        }
        driver.channel3_parts[static_cast<size_t>(extra + 1)] = index;
    }
    // fm[2] and the three extra parts share channel 3 and get the bits 1, 2, 4 and 8, in that
    // order.
    for (int bit = 0; bit < 4; ++bit)
        driver.parts[static_cast<size_t>(driver.channel3_parts[static_cast<size_t>(bit)])]
            .channel3_bit = static_cast<uint8_t>(1 << bit);
    driver.rhythm_part = add(make_part(PartKind::rhythm, 'K', 0, 0), part_k, true);
    if (opna) {
        Part j = make_part(PartKind::adpcm, 'J', 1, 0);
        j.route = setup.pcm.part_j;
        if (j.route == PcmRoute::mixer)
            j.channel = pcm_sources::emulated_adpcm_channel;
        driver.adpcm_part = add(j, part_j, true);
        // Only the ADPCM-B route depends on the board's ADPCM memory. A part J that has nothing to
        // play from is masked but stays in the tick order.
        bool plays = j.route == PcmRoute::adpcm_b ? driver.board.adpcm_memory : true;
        if (!plays || !part_j_has_bank(setup, has_bank))
            driver.parts[static_cast<size_t>(driver.adpcm_part)].mask |= masked_no_memory;
        // The 8-channel PCM parts run after J; its B4h starts them.
        if (setup.pcm.mixer_parts)
            for (int channel = 0; channel < pcm_sources::mixer_channels; ++channel) {
                Part mixer_part = make_part(PartKind::adpcm, static_cast<char>('a' + channel), 1, channel);
                mixer_part.route = PcmRoute::mixer;
                driver.mixer_parts[static_cast<size_t>(channel)] = add(mixer_part, -1, true);
            }
    }
    // The effect part has no song data and no place in the tick order. It shares its port and
    // channel with the parts in effect_targets: fm[5] on the OPNA, and all four channel 3 parts on
    // the OPN.
    Part effect = make_part(PartKind::fm, 'N', opna ? 1 : 0, 2);
    effect.effect_part = true;
    driver.effect_part = add(effect, -1, false);
    driver.parts[static_cast<size_t>(driver.effect_part)].address = -1;
    if (opna)
        driver.effect_targets = {fm[5]};
    else
        driver.effect_targets = {driver.channel3_parts[0], driver.channel3_parts[1], driver.channel3_parts[2],
                                 driver.channel3_parts[3]};
}

}  // namespace

std::unique_ptr<Sequencer> Sequencer::create(std::span<const uint8_t> file, SequencerSetup setup)
{
    LayoutReading reading = read_song_layout(file);
    if (reading.result != LayoutResult::ok)
        return nullptr;
    bool any_part = std::any_of(reading.layout.parts.begin(), reading.layout.parts.end(),
                                [](const std::optional<int32_t>& part) { return part.has_value(); });
    if (!any_part)
        return nullptr;
    // The constructor is private, so std::make_unique can't reach it. setup is moved from here,
    // and everything below has to read sequencer->setup_ instead.
    std::unique_ptr<Sequencer> sequencer(new Sequencer(board_traits(setup.board), std::move(setup)));
    Driver& driver = sequencer->driver_;
    driver.song = SongBytes(file);
    driver.layout = reading.layout;
    if (driver.layout.voices)
        driver.voices = VoiceRecords::from_song(driver.song, *driver.layout.voices);
    else if (sequencer->setup_.voices)
        driver.voices = *sequencer->setup_.voices;
    bool has_bank = sequencer->setup_.bank.has_value();
    if (has_bank)
        driver.samples = sequencer->setup_.bank->samples;
    sequencer->devices_ = make_pcm_devices(sequencer->setup_.pcm, driver.board);
    // The driver gets a plain pointer; devices_ owns the object and has to live as long as the
    // driver uses it.
    driver.devices = sequencer->devices_.get();
    build_parts(driver, sequencer->order_, sequencer->setup_, has_bank);
    return sequencer;
}

Sequencer::Sequencer(const BoardTraits& traits, SequencerSetup setup) : setup_(std::move(setup)), driver_(traits)
{
    register_logs::LogChip chip;
    chip.type = traits.opna ? opn::ChipType::ym2608 : opn::ChipType::ym2203;
    chip.clock = traits.clock;
    layout_.chips.push_back(chip);
    layout_.units_per_second = traits.clock;
    driver_.fm_down = driver_.fm_down_start = traits.fm_level_down;
}

// What the driver writes to stop everything: fastest release and key-off on every FM operator,
// the SSG mixer closed, ADPCM reset.
void Sequencer::silence()
{
    Driver& driver = driver_;
    int banks = driver.board.opna ? 2 : 1;
    // Three channels by four operators: every fourth address (3, 7, 11) belongs to no channel and
    // is left out.
    static constexpr uint8_t operators[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int bank = 0; bank < banks; ++bank)
        for (uint8_t op : operators)
            driver.out.write(bank, static_cast<uint8_t>(opn::reg::sustain_level_release + op), 0xFF);
    // Key-on has one register, on port 0, for both banks; bit 2 of the value picks the second
    // bank, giving channels 0-2 and 4-6. No operator bits are set, so all four operators go off.
    for (int bank = 0; bank < banks; ++bank)
        for (uint8_t channel = 0; channel < 3; ++channel)
            driver.out.write(0, opn::reg::key_on, static_cast<uint8_t>(channel | (bank ? 4 : 0)));
    driver.out.write(0, opn::reg::ssg_mixer, all_keys_off);
    // Without ADPCM memory (the 86 board) the driver leaves the ADPCM-B registers alone.
    if (!driver.board.opna || !driver.board.adpcm_memory)
        return;
    driver.out.write(1, opn::reg::adpcm_control2, 0x02);
    driver.out.write(1, opn::reg::adpcm_control1, 0x01);
    driver.out.write(1, opn::reg::adpcm_flag_control, 0x80);
    driver.out.write(1, opn::reg::adpcm_flag_control, 0x18);
}

void Sequencer::start()
{
    Driver& driver = driver_;
    // The sink here is holding_, which run_to_wait attaches before it calls start. It keeps only a
    // view of the memory, so the bank has to stay in setup_ until pass_on has run. An empty bank
    // is skipped because an empty view marks a register write.
    if (setup_.bank && driver.board.adpcm_memory && !setup_.bank->memory.empty())
        driver.out.sink()->write_memory(0, 0, setup_.bank->memory);
    silence();
    // The chip's start: OPNA mode, noise, SSG-type envelopes off, pan, LFO, rhythm, ADPCM limit.
    driver.out.write(0, opn::reg::mode_and_irq, 0x83);
    driver.out.write(0, opn::reg::ssg_noise_period, 0);
    int banks = driver.board.opna ? 2 : 1;
    for (int bank = 0; bank < banks; ++bank)
        for (uint8_t op = 0; op < 15; ++op)
            if ((op & 3) != 3)
                driver.out.write(bank, static_cast<uint8_t>(opn::reg::ssg_type_envelope + op), 0);
    if (driver.board.opna) {
        for (int bank = 0; bank < 2; ++bank)
            for (uint8_t channel = 0; channel < 3; ++channel)
                driver.out.write(bank, static_cast<uint8_t>(opn::reg::pan_lfo_sensitivity + channel), centre);
        driver.out.write(0, opn::reg::lfo_control, 0);
        // Only the kept copies are filled here; the instrument registers receive them when key or
        // a level command next writes them.
        driver.rhythm_instruments.fill(rhythm_instrument_start);
        driver.out.write(0, opn::reg::rhythm_key, 0xFF);
        driver.rhythm_total = rhythm_total_start;
        driver.out.write(0, opn::reg::rhythm_total_level, rhythm_total_start);
        if (driver.board.adpcm_memory) {
            driver.out.write(1, opn::reg::adpcm_limit_low, 0xFF);
            driver.out.write(1, opn::reg::adpcm_limit_high, 0xFF);
        }
    }
    // Timer B at 200, timer A at 0, both running.
    set_timer_b(driver, starting_timer_b);
    write_tempo(driver);
    driver.out.write(0, opn::reg::timer_a_low, 0);
    driver.out.write(0, opn::reg::timer_a_high, 0);
    driver.out.write(0, opn::reg::timer_control, timers_running);
    driver.timers.start(now_);
}

void Sequencer::count_loops()
{
    Driver& driver = driver_;
    if (driver.loop_work == 0)
        return;
    // The other parts must come round to their loops again before another pass counts, while an
    // ended part stays ended for every later pass.
    for (Part& part : driver.parts)
        if (part.loop_state != ended)
            part.loop_state = not_looped;
    if (driver.loop_work == ended) {
        driver.passes = song_ended;
    } else if (++driver.passes == song_ended) {
        // 255 is kept for a song that has ended and 0 for no pass yet, so the count goes from 254
        // back to 1.
        driver.passes = 1;
    }
}

void Sequencer::timer_b_tick()
{
    Driver& driver = driver_;
    if (driver.stop_requested) {
        silence();
        finished_ = true;
        return;
    }
    // Set afresh before the parts run; count_loops judges the pass by what it holds after the last
    // of them.
    driver.loop_work = 3;
    for (int index : order_) {
        Part& part = driver.parts[static_cast<size_t>(index)];
        work_of(part.kind).run_tick(driver, part);
    }
    if (!driver.winding_down)
        count_loops();
    write_tempo(driver);
    if (++driver.bar_tick == driver.bar_length) {
        driver.bar_tick = 0;
        ++driver.bars;
    }
    // Taken after the parts have run: step_envelope measures the timer A ticks since the previous
    // timer B tick, and setting this first would always give it 0.
    driver.timer_a_at_tick = driver.timer_a_count;
}

void Sequencer::timer_a_tick()
{
    Driver& driver = driver_;
    ++driver.timer_a_count;
    if ((driver.timer_a_count & 7) == 0)
        step_fade(driver);
    if (driver.effect.priority)
        play_ssg_effect(driver);
    if (driver.fm_effect_on)
        play_fm_effect(driver);
}

// The song is over: every note is keyed off and rings out for a while; nothing more is read.
void Sequencer::wind_down()
{
    Driver& driver = driver_;
    driver.winding_down = true;
    for (Part& part : driver.parts) {
        if (part.address < 0 || part.mask)
            continue;
        switch (part.kind) {
        case PartKind::fm:
            fm_key_off(driver, part);
            break;
        case PartKind::ssg:
        case PartKind::adpcm:
            // This only moves the envelope to its release; the level comes down in later steps,
            // which is why the song plays on until end_time_.
            release_envelope(part);
            break;
        case PartKind::rhythm:
            break;
        }
    }
    end_time_ = now_ + static_cast<uint64_t>(ring_out_seconds * driver.board.clock);
}

uint64_t Sequencer::wait_for_next()
{
    // A timer that was due at now_ must have been acknowledged, through b_overflowed or
    // a_overflowed, so that its next time lies ahead: the subtraction below is unsigned. The
    // song's end cuts the wait short if it comes sooner.
    uint64_t next = std::min(driver_.timers.next_a(), driver_.timers.next_b());
    if (end_time_ && next > *end_time_)
        next = *end_time_;
    uint64_t wait = next - now_;
    now_ = next;
    return wait;
}

void Sequencer::pass_on(register_logs::LogSink& sink, bool loop_point)
{
    if (loop_point)
        sink.mark_loop();
    // Writes keep the order in which the driver made them. A held memory write carries no address,
    // so it goes to 0, where start puts the bank.
    for (const HeldWrite& write : holding_.held) {
        if (write.memory.empty())
            sink.write_register(0, write.port, write.address, write.data);
        else
            sink.write_memory(0, 0, write.memory);
    }
    holding_.held.clear();
}

std::vector<register_logs::SideDevice*> Sequencer::side_devices()
{
    return devices_ ? devices_->side_devices() : std::vector<register_logs::SideDevice*>{};
}

uint64_t Sequencer::run_to_wait(register_logs::LogSink& sink)
{
    if (finished_)
        return 0;
    driver_.out.attach(&holding_);
    // No tick runs at time 0: the first call gives out the starting writes and the wait to the
    // first overflow.
    if (!started_) {
        started_ = true;
        start();
        pass_on(sink, false);
        return wait_for_next();
    }
    if (end_time_ && now_ >= *end_time_) {
        finished_ = true;
        return 0;
    }
    uint8_t passes_before = driver_.passes;
    // When both timers fall due on the same clock, B goes first. If its tick stops the song, A's
    // tick is left out.
    if (driver_.timers.next_b() == now_) {
        driver_.timers.b_overflowed();
        timer_b_tick();
    }
    if (!finished_ && driver_.timers.next_a() == now_) {
        driver_.timers.a_overflowed();
        timer_a_tick();
    }
    // A pass ends in the tick where the last part comes back to its loop: that tick's writes
    // begin the next pass.
    bool next_pass = driver_.passes != passes_before && driver_.passes != song_ended;
    // The winding_down test keeps this to one call, so end_time_ isn't pushed back. Without loop
    // one completed pass is enough; with it, only a count of 255 ends the song.
    if (!finished_ && !driver_.winding_down && (driver_.passes == song_ended || (!setup_.loop && driver_.passes >= 1)))
        wind_down();
    // Comes before the finished_ test so that the silencing writes of a requested stop still reach
    // the sink.
    pass_on(sink, next_pass && setup_.loop);
    if (finished_)
        return 0;
    return wait_for_next();
}

}  // namespace m_songs
