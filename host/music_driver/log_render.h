// music-render's log export: an FM song written as a VGM, VGZ or S98 register log instead of sound.
#pragma once
#include "host/music_driver/log_export.h"
#include "host/music_driver/render_command.h"
#include "host/music_driver/song_decoder.h"

// Writes `request`'s song as a log of `kind` to the command's output; the run's exit status.
int render_log(const RenderCommand& command, const SongRequest& request, LogKind kind);
