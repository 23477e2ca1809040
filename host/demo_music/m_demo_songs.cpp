// Three short songs of our own in the .M format: "Riverside Morning" (FM, SSG arpeggios and an
// echo with software envelopes, SSG drums with the rhythm section), "Castle Bells" (six FM
// parts, SSG with the extended envelope and noise, the rhythm section, ADPCM drums from our own
// bank) and "Candlelight" (a waltz compiled without voices, which it finds in CANDLE.FF).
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
 20 4 1 6 1 10 0 1 3 0
 22 8 0 6 2 44 0 3 0 0
 20 4 1 6 1 14 0 1 7 0
@1 0 2
 31 10 2 7 4 36 0 1 0 0
 31 10 2 7 4 40 0 1 0 0
 31 10 2 7 4 30 0 1 0 0
 31  6 2 7 2  0 0 1 0 0
@2 4 6
 31 12 3 6 4 38 1 1 3 0
 31  8 2 6 2 10 1 1 3 0
 31 12 3 6 4 48 1 14 7 0
 31  8 2 6 2 16 1 1 7 0

A	t52 @0 v13 q2 L
A	o5 d4 g4 b4  o5 a4. g8 e4  o5 g4 e4 c4  o5 d2.
A	o5 d4 g4 b4  o6 d4. c8 <b4  o5 a4 >c8 <a8 f+4  o5 g2.
B	@1 v11 q4 L
B	o3 g2. o2 e2. o3 c2. o3 d2. o3 g2. o2 e2. o2 a4 o3 d2 o3 g2.
C	@2 v10 q3 L
C	o4 r4 b4 >d4  o4 r4 g4 b4  o4 r4 g4 >e4  o4 r4 f+4 a4
C	o4 r4 b4 >d4  o4 r4 g4 b4  o4 r4 >c4 <f+4  o4 r4 b4 >d4
G	v10 E31,10,2,5,2,0 l8 L
G	o5 [g b >d<]2 o4 [b >e g<]2 o5 [c e g]2 o4 [a >d f+<]2
G	o5 [g b >d<]2 o4 [b >e g<]2 o4 a >c e< a >d f+<  o5 g b >d< g4.
)";

const std::vector<MDemoSong> songs = {
    {"RIVER.M", river_text},
    {"CASTLE.M", castle_text},
    {"CANDLE.M", candle_text},
};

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

}  // namespace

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
    return m_song_writer::song_bytes(m_song_writer::read_song_text(shift_jis(song.text)));
}

bool m_demo_song_embeds_voices(const MDemoSong& song)
{
    return m_song_writer::read_song_text(shift_jis(song.text)).embed_voices;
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
