// music-render's recording: the song decoded as the driver decodes it, written to a WAV file.
#pragma once
#include "host/music_driver/render_command.h"
#include "host/music_driver/song_decoder.h"

// Renders `request`'s song into the command's WAV file; the run's exit status.
int render_wav(const RenderCommand& command, const SongRequest& request);
