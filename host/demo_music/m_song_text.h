// Our song text: a small part of the MML language the compiled songs are written in, enough for
// our own demo songs and fixtures, read into the writer's Song (docs/m-song-writer.md).
#pragma once
#include <string>

#include "host/demo_music/m_song_writer.h"

namespace m_song_writer {

// `text` is ASCII but for its memo strings, which are taken as they stand (Shift-JIS for a DOS
// song). The line "#Option /V" makes the song carry its voices, as it makes the compiler do.
// The letters of `mixer_letters` (from L-Z, a-z) name the 8-channel PCM parts, first to eighth:
// the MML declares them in a line of its own, which this text leaves to its caller.
// Throws std::runtime_error naming the line and the command it cannot read.
Song read_song_text(const std::string& text, const std::string& mixer_letters = "");

}  // namespace m_song_writer
