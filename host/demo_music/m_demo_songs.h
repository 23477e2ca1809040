// The .M demo songs, written as our song text and compiled by our own writer, with the ADPCM
// bank and the voice file they lean on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MDemoSong {
    const char* file_name;
    const char* text;                // UTF-8; its memo strings go into the song as Shift-JIS
    const char* mixer_letters = "";  // the letters of its 8-channel PCM parts, first to eighth
    const char* mixer_files = "";    // and the banks they play from
};

const std::vector<MDemoSong>& m_demo_songs();
// The song text as a DOS text file (Shift-JIS, CR LF), as the format's own compiler reads it.
std::string m_demo_song_dos_text(const MDemoSong& song);
std::vector<uint8_t> m_demo_song_bytes(const MDemoSong& song);

// DEMODRUM.PPC: a taiko drum, a hand clap and a shaker, synthesised at 16 kHz.
std::vector<uint8_t> demo_drum_bank();
// LANTERN.P86: a koto, a temple bell and a taiko for the 86 board's PCM, at 16537.5 Hz.
std::vector<uint8_t> demo_lantern_bank();
// MARKET.PZI: a marimba, a looped flute, a plucked bass and a shaker for the 8-channel PCM, at 16 kHz.
std::vector<uint8_t> demo_market_bank();
// Whether the song carries its voices; one that does not finds them in STEM.FF beside it.
bool m_demo_song_embeds_voices(const MDemoSong& song);
// That voice file: the voices the song's text defines.
std::vector<uint8_t> demo_voice_file(const MDemoSong& song);
