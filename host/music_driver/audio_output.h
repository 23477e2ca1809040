// The sound device the resident driver plays through (SDL audio, falling back to its silent driver).
#pragma once
#include "host/music_driver/playback.h"

enum class AudioOpenResult { opened, opened_silent_fallback, failed };

AudioOpenResult open_audio_output(Playback& playback);
void close_audio_output();
