// music-render -i: the song's facts on standard output.
#pragma once
#include "host/music_driver/render_command.h"
#include "host/music_driver/song_decoder.h"

// Prints the facts of `request`'s song; the run's exit status.
int print_song_facts(const RenderCommand& command, const SongRequest& request);
