// Short songs of our own in the .M format: "Riverside Morning" (FM, SSG arpeggios and an echo
// with software envelopes, SSG drums with the rhythm section), "Castle Bells" (six FM parts, SSG
// with the extended envelope and noise, the rhythm section, ADPCM drums from our own bank),
// "Candlelight" (a waltz compiled without voices, which it finds in CANDLE.FF), "Lantern Night"
// (the PCM part on the 86 board's PCM from our own .P86) and "Market Morning" (four 8-channel PCM
// parts from our own .PZI).
#include "host/demo_music/m_demo_songs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "host/demo_music/m_song_companion_writer.h"
#include "host/demo_music/m_song_text.h"
#include "machine/dos/name_encoding.h"

namespace {

constexpr const char* river_text = R"(#Option	/V
#Title	川辺の朝 Riverside Morning
#Composer	TAVRIX demo
#Arranger	TAVRIX demo
#Memo	FM lead, bass and pad; SSG arpeggios and an echo with software envelopes
#Memo	SSG drums with the rhythm section
@1 4 5
 31 10 3 6 4 36 1 2 3 0
 31  7 2 6 2  4 1 2 3 0
 31 12 3 6 4 44 1 6 7 0
 31  6 2 6 2  8 1 1 7 0
@2 0 5
 31 14 4 8 5 30 0 0 0 0
 31 12 4 8 5 34 0 1 0 0
 31 10 4 8 4 24 0 1 0 0
 31  8 3 8 2  0 0 1 0 0
@3 5 0
 20 6 0 6 2 36 0 1 0 0
 18 4 1 6 2 10 0 1 3 0
 18 4 1 6 2 12 0 2 7 0
 18 4 1 6 2 14 0 4 0 0

A	t58 @1 v13 l8 q2 L
A	o5 e4 g >c d4 c <b   o5 a4 g e g2
A	o5 f4 a >c <b4 a g   o5 e4. d c2
A	o5 e4 g >c e4 d c    o5 a4 >c <a g2
A	o5 f e d e f4 g a    o5 g4 d4 c2
B	@2 v12 l8 q3 L
B	o3 c c >c< c g c >c< c   o2 a a >a< a >e< a >a< a
B	o2 f f >f< f >c< f >f< f   o3 c c >c< c g c >c< c
B	o3 c c >c< c g c >c< c   o2 f f >f< f >c< f >f< f
B	o3 d d >d< d a d >d< d   o2 g g >g< g o3 c c >c< c
C	@3 v10 L
C	o4 e1 e1 f1 e2 g2 g1 a1 f2 a2 d2 e2
G	v9 E1,-2,6,2 l16 L
G	o5 [c e g >c<]4 o4 [a >c e a<]4 o4 [a >c f a<]4 o5 [c e g >c<]4
G	o5 [e g >c e<]4 o4 [a >c f a<]4 o4 [a >d f a<]4 o4 [b >d g b<]2 o5 [c e g >c<]2
H	v7 E2,-1,24,1 l8 r8 L
H	o4 e4 g >c d4 c <b   o4 a4 g e g2
H	o4 f4 a >c <b4 a g   o4 e4. d c2
H	o4 e4 g >c e4 d c    o4 a4 >c <a g2
H	o4 f e d e f4 g a    o4 g4 d4 c2
K	\V52 \vb26 \vs22 \vh16 \vc18 \vt22 L [R0]3 R1 [R0]3 R1
R0	l8 @129c @128c @130c @128c @129c @129c @130c @128c
R1	l8 @129c @128c @130c @128c l16 @16c @16c @8c @8c @4c @4c @2c @2c
)";

constexpr const char* castle_text = R"(#Option	/V
#Title	古城の鐘 Castle Bells
#Composer	TAVRIX demo
#Arranger	TAVRIX demo
#PCMFile	DEMODRUM.PPC
#Memo	Six FM parts, SSG with the extended envelope and noise hats
#Memo	The rhythm section, and ADPCM drums from our own bank
@10 4 6
 24 8 2 6 3 30 1 1 3 0
 22 6 2 7 2  6 1 1 3 0
 24 8 2 6 3 34 1 1 7 0
 22 6 2 7 2  8 1 1 7 0
@11 0 4
 31 12 5 7 5 28 0 0 0 0
 31 14 5 7 5 38 0 2 0 0
 31 10 4 7 4 26 0 1 0 0
 31  9 3 7 2  0 0 1 0 0
@12 4 0
 31 12 4 5 4 30 0 7 0 0
 31 10 3 5 3  6 0 2 0 0
 31 14 4 5 4 40 0 11 3 0
 31  9 3 5 3 10 0 4 0 0
@13 7 0
 16 3 1 5 1 28 0 1 3 0
 16 3 1 5 1 30 0 2 7 0
 16 3 1 5 1 28 0 1 7 0
 16 3 1 5 1 34 0 4 3 0

A	t64 @10 v13 l8 q1 M12,1,2,4 *1 L
A	o5 a4. b >c4 <b a   o5 a4 g f e2
A	o5 g4. a b4 >d <b   o5 e2 r4 e g
A	o5 a4. b >c4 d e    o6 f4 e d c2
A	o5 b4 >c <b g+4 e4  o5 a2. r4
B	@11 v13 l8 q2 L
B	o2 a a >a< a a a >a< a   o2 f f >f< f f f >f< f
B	o2 g g >g< g g g >g< g   o2 e e >e< e e e >e< e
B	o2 a a >a< a a a >a< a   o2 f f >f< f f f >f< f
B	o2 e e >e< e e e >e< e   o2 a a >a< a a4 r4
C	@12 v11 l8 p3 L
C	o5 [a >c e c<]2 o5 [a >c f c<]2 o5 [b >d g d<]2 o5 [b >e g e<]2
C	o5 [a >c e c<]2 o5 [a >c f c<]2 o5 [b >e g+ e<]2 o5 a >c e a< a4 r4
D	@13 v10 p2 L o4 a1 a1 b1 b1 a1 a1 b1 a1
E	@13 v10 p3 L o5 c1 c1 d1 e1 c1 c1 e1 c1
F	@13 v10 p1 L o5 e1 f1 g1 g1 e1 f1 g+1 e1
G	v12 E31,16,8,6,4,0 l4 L
G	o4 e a >c <a  o4 f a >c <a  o4 g b >d <b  o4 g b >e <b
G	o4 e a >c <a  o4 f a >c <a  o4 g+ b >e <b  o4 a2 r2
H	P2 w4 v10 E1,-3,2,1 l8 L [r c]32
J	v12 o5 l8 L [@0 c4 @2 c c @1 c4 @2 c c]8
K	\V56 \vb28 \vs26 \vh20 \vc20 \vt24 L [R0 R0 R0 R1]2
R0	l8 \b\h r \h r \s\h r \h r \b\h r \b r \s\h r \h r
R1	l8 \b\h r \h r \s\h r \h r l16 \s r \s r \t r \t r \s r \s r \t r \c\b r
)";

constexpr const char* candle_text = R"(#Title	灯火 Candlelight
#Composer	TAVRIX demo
#Arranger	TAVRIX demo
#Memo	A waltz compiled without its voices: they come from CANDLE.FF beside it
@0 4 3
 22 8 0 6 2 40 0 2 0 0
 20 4 1 6 1  4 0 1 3 0
 22 8 0 6 2 44 0 3 0 0
 20 4 1 6 1  8 0 1 7 0
@1 0 2
 31 10 2 7 4 36 0 1 0 0
 31 10 2 7 4 40 0 1 0 0
 31 10 2 7 4 30 0 1 0 0
 31  6 2 7 2  0 0 1 0 0
@2 4 6
 31 12 3 6 4 38 1 1 3 0
 31  8 2 6 2  4 1 1 3 0
 31 12 3 6 4 48 1 14 7 0
 31  8 2 6 2 10 1 1 7 0

A	t52 @0 v13 q2 L
A	o5 d4 g4 b4  o5 a4. g8 e4  o5 g4 e4 c4  o5 d2.
A	o5 d4 g4 b4  o6 d4. c8 <b4  o5 a4 >c8 <a8 f+4  o5 g2.
B	@1 v11 q4 L
B	o3 g2. o2 e2. o3 c2. o3 d2. o3 g2. o2 e2. o2 a4 o3 d2 o3 g2.
C	@2 v12 q3 L
C	o4 r4 b4 >d4  o4 r4 g4 b4  o4 r4 g4 >e4  o4 r4 f+4 a4
C	o4 r4 b4 >d4  o4 r4 g4 b4  o4 r4 >c4 <f+4  o4 r4 b4 >d4
G	v10 E31,10,2,5,2,0 l8 L
G	o5 [g b >d<]2 o4 [b >e g<]2 o5 [c e g]2 o4 [a >d f+<]2
G	o5 [g b >d<]2 o4 [b >e g<]2 o4 a >c e< a >d f+<  o5 g b >d< g4.
)";

constexpr const char* lantern_text = R"(#Option	/V
#Title	提灯の夜 Lantern Night
#Composer	TAVRIX demo
#Arranger	TAVRIX demo
#PCMFile	LANTERN.P86
#Memo	The PCM part on the 86 board's PCM: a koto, a bell and a taiko from our own LANTERN.P86
#Memo	FM pad and bass, SSG drums with the rhythm section
@1 2 4
 20 6 1 5 2 34 0 1 3 0
 18 4 1 5 1 40 0 2 7 0
 20 6 1 5 2 30 0 1 0 0
 18 5 1 5 1  6 0 1 0 0
@2 0 5
 31 14 4 8 5 30 0 0 0 0
 31 12 4 8 5 34 0 1 0 0
 31 10 4 8 4 24 0 1 0 0
 31  8 3 8 2  0 0 1 0 0

A	t54 @1 v10 l1 L
A	o4 d e g d  o4 b a g a  o4 d e g b  o4 a g e d
B	@2 v13 l4 q2 L
B	o2 d r d a  o2 e r e b  o2 g r g >d<  o2 d r d a
B	o2 g r g >d<  o2 a r a >e<  o2 e r e b  o2 d r d a
B	o2 d r d a  o2 e r e b  o2 g r g >d<  o2 b r b >f+<
B	o2 a r a >e<  o2 g r g >d<  o2 e r e b  o2 d r d r
J	v13 l8 L
J	@0 o5 d4 e g a4 g e   @0 o5 d4. e d2   @0 o5 g4 a b >d4 <b a   @1 o6 d2 @0 o5 b4 a4
J	@0 o5 b4 a g e4 d e   @0 o5 g4. e d2   @0 o5 d4 e g a4 b >d<   @1 o6 d2 @2 o5 g4 g4
J	@0 o5 d4 e g a4 g e   @0 o5 d4. e d2   @0 o5 g4 a b >d4 e d<   @1 o6 d2 @0 o5 b4 a4
J	@0 o5 b4 a g e4 g a   @0 o5 b4. a g2   @0 o5 e4 g a b4 a g    @1 o5 d1
K	\V50 \vb24 \vs20 \vh14 L [R0]7 R1
R0	l8 @1c r @128c r @2c r @128c @128c
R1	l16 @1c @1c @128c @128c @2c @2c @16c @16c @8c @8c @4c @4c @2c @2c @2c @2c
)";

constexpr const char* market_text = R"(#Option	/V
#Title	市場の朝 Market Morning
#Composer	TAVRIX demo
#Arranger	TAVRIX demo
#Memo	Four 8-channel PCM parts from our own MARKET.PZI: marimba, flute, bass and shaker
#Memo	An FM electric piano with them
@1 5 4
 31 12 4 6 3 28 1 1 3 0
 31 10 4 6 2 10 1 1 7 0
 31 12 4 6 3 12 1 1 0 0
 31 10 4 6 2 14 1 1 0 0

A	t62 @1 v9 l2 q2 L
A	o4 c e  o4 c f  o4 d g  o4 c e  o4 c e  o4 c f  o4 d g  o4 e c
a	@0 v12 l8 L
a	o5 g e g a g e c d   o5 e4 d c d2   o5 g e g a >c< a g e   o5 d4 e d c2
a	o5 g e g a g e c d   o5 e4 d c d2   o5 a g a >c d c< a g   o5 e4 d4 c2
b	@1 v10 l1 L
b	o5 e f g e  o5 e f g c
; The bass sample sounds two octaves below the notes written here.
c	@2 v12 l4 q2 L
c	o5 c r g r  o5 f r >c< r  o5 g r d r  o5 c r g r
c	o5 c r g r  o5 f r >c< r  o5 g r d r  o5 c g c r
d	@3 v8 l16 L [r r c r]32
)";

// clang-format off
const std::vector<MDemoSong> songs = {
    {"RIVER.M", river_text},
    {"CASTLE.M", castle_text},
    {"CANDLE.M", candle_text},
    {"LANTERN.M", lantern_text},
    {"MARKET.M", market_text, "abcd", "MARKET.PZI"},
};
// clang-format on

std::string shift_jis(const std::string& utf8)
{
    std::optional<std::string> converted = utf8_to_shift_jis(utf8);
    if (!converted)
        throw std::runtime_error("a demo song's text has a character Shift-JIS lacks");
    return *converted;
}

constexpr double bank_rate = 16000;
constexpr double pi = 3.14159265358979323846;

// A small noise source that gives the same drums on every build.
struct Noise {
    uint32_t state = 0x2545F491;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state) / 2147483648.0;
    }
};

std::vector<int16_t> rendered(double seconds, double level, const auto& sound)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * bank_rate));
    for (size_t index = 0; index < samples.size(); ++index) {
        double value = sound(index / bank_rate);
        samples[index] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * level));
    }
    return samples;
}

// A deep drum: a sine falling from 150 to 55 Hz under a slow decay, struck with a thud of noise.
std::vector<int16_t> taiko()
{
    Noise noise;
    double phase = 0;
    return rendered(0.7, 26000, [&](double time) {
        double hertz = 55 + 95 * std::exp(-time * 18);
        phase += 2 * pi * hertz / bank_rate;
        return std::sin(phase) * std::exp(-time * 5.5) + 0.35 * noise.next() * std::exp(-time * 60);
    });
}

// Three quick bursts of noise and a short tail, brightened by taking each value's change.
std::vector<int16_t> hand_clap()
{
    Noise noise;
    double last = 0;
    return rendered(0.3, 22000, [&](double time) {
        double bursts = 0;
        for (double start : {0.0, 0.011, 0.022})
            if (time >= start && time < start + 0.009)
                bursts = std::exp(-(time - start) * 300);
        double envelope = std::max(bursts, time >= 0.022 ? std::exp(-(time - 0.022) * 28) : 0.0);
        double value = noise.next();
        double bright = value - 0.6 * last;
        last = value;
        return bright * envelope;
    });
}

std::vector<int16_t> shaker()
{
    Noise noise;
    double last = 0;
    return rendered(0.12, 12000, [&](double time) {
        double value = noise.next();
        double bright = value - 0.9 * last;
        last = value;
        return bright * std::min(1.0, time * 250) * std::exp(-time * 45);
    });
}

// The pitch every sample of the two banks is recorded at: o5 g, where a bank's sample sounds at
// its own rate (docs/m-song-pcm.md).
constexpr double g5 = 783.99;
constexpr double p86_rate = 16537.5;
constexpr double pzi_rate = 16000;

std::vector<int16_t> rendered_at(double rate, double seconds, double level, const auto& sound)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t index = 0; index < samples.size(); ++index) {
        double value = sound(index / rate);
        samples[index] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * level));
    }
    return samples;
}

// Partials at ratios of the pitch, each with its level and decay, struck with a little noise.
double partials(double time, double pitch, std::initializer_list<std::array<double, 3>> each, double click,
                Noise& noise)
{
    double value = click * noise.next() * std::exp(-time * 300);
    for (const auto& [ratio, level, decay] : each)
        value += level * std::sin(2 * pi * pitch * ratio * time) * std::exp(-time * decay);
    return value;
}

// A plucked koto string: bright harmonics that fade faster than the fundamental.
std::vector<int16_t> koto()
{
    Noise noise;
    return rendered_at(p86_rate, 1.4, 30000, [&](double time) {
        return partials(time, g5, {{1, 0.6, 3.5}, {2, 0.3, 6}, {3, 0.18, 9}, {4, 0.1, 13}, {5, 0.06, 18}}, 0.25, noise);
    });
}

// A temple bell: inharmonic partials, long.
std::vector<int16_t> bell()
{
    Noise noise;
    return rendered_at(p86_rate, 2.0, 26000, [&](double time) {
        return partials(time, g5, {{1, 0.5, 1.5}, {2.76, 0.3, 2.5}, {5.40, 0.2, 4}, {8.93, 0.1, 7}}, 0.1, noise);
    });
}

std::vector<int16_t> taiko_at_86_rate()
{
    Noise noise;
    double phase = 0;
    return rendered_at(p86_rate, 0.7, 28000, [&](double time) {
        double hertz = 55 + 95 * std::exp(-time * 18);
        phase += 2 * pi * hertz / p86_rate;
        return std::sin(phase) * std::exp(-time * 5.5) + 0.35 * noise.next() * std::exp(-time * 60);
    });
}

std::vector<int16_t> marimba()
{
    Noise noise;
    return rendered_at(pzi_rate, 0.8, 30000, [&](double time) {
        return partials(time, g5, {{1, 0.7, 7}, {4, 0.2, 25}, {9.9, 0.08, 40}}, 0.1, noise);
    });
}

// A soft flute: 49 whole cycles of 784 Hz in 1000 frames, so its loop from frame 2000 to 3000
// joins without a seam.
m_song_writer::PziSample flute()
{
    constexpr double pitch = 784;
    m_song_writer::PziSample sample;
    sample.samples = rendered_at(pzi_rate, 3000 / pzi_rate, 20000, [&](double time) {
        double onset = std::min(1.0, time * 12);
        return onset * (0.7 * std::sin(2 * pi * pitch * time) + 0.2 * std::sin(4 * pi * pitch * time) +
                        0.08 * std::sin(6 * pi * pitch * time));
    });
    sample.loop_start = 2000;
    sample.loop_end = 3000;
    return sample;
}

// A plucked bass recorded at G3: it sounds two octaves below the notes that play it.
std::vector<int16_t> bass()
{
    Noise noise;
    return rendered_at(pzi_rate, 1.0, 30000, [&](double time) {
        return partials(time, g5 / 4, {{1, 0.7, 4}, {2, 0.3, 7}, {3, 0.15, 12}}, 0.15, noise);
    });
}

std::vector<int16_t> shaker_at_pzi_rate()
{
    Noise noise;
    double last = 0;
    return rendered_at(pzi_rate, 0.12, 14000, [&](double time) {
        double value = noise.next();
        double bright = value - 0.9 * last;
        last = value;
        return bright * std::min(1.0, time * 250) * std::exp(-time * 45);
    });
}

}  // namespace

std::vector<uint8_t> demo_lantern_bank()
{
    return m_song_writer::p86_bank_bytes({koto(), bell(), taiko_at_86_rate()});
}

std::vector<uint8_t> demo_market_bank()
{
    return m_song_writer::pzi_bank_bytes({{marimba()}, flute(), {bass()}, {shaker_at_pzi_rate()}});
}

const std::vector<MDemoSong>& m_demo_songs()
{
    return songs;
}

std::string m_demo_song_dos_text(const MDemoSong& song)
{
    std::string text = shift_jis(song.text), dos;
    for (char c : text) {
        if (c == '\n')
            dos += '\r';
        dos += c;
    }
    return dos;
}

std::vector<uint8_t> m_demo_song_bytes(const MDemoSong& song)
{
    m_song_writer::Song parsed = m_song_writer::read_song_text(shift_jis(song.text), song.mixer_letters);
    parsed.mixer_files = song.mixer_files;
    return m_song_writer::song_bytes(parsed);
}

bool m_demo_song_embeds_voices(const MDemoSong& song)
{
    return m_song_writer::read_song_text(shift_jis(song.text), song.mixer_letters).embed_voices;
}

std::vector<uint8_t> demo_drum_bank()
{
    return m_song_writer::adpcm_bank_bytes({taiko(), hand_clap(), shaker()});
}

std::vector<uint8_t> demo_voice_file(const MDemoSong& song)
{
    m_song_writer::Song parsed = m_song_writer::read_song_text(shift_jis(song.text));
    std::vector<std::pair<m_song_writer::Voice, std::string>> voices;
    for (const m_song_writer::Voice& voice : parsed.voices)
        voices.push_back({voice, "Candle" + std::to_string(voice.number)});
    return m_song_writer::voice_file_bytes(voices);
}
