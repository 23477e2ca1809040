// The sound device the resident driver plays through (SDL audio, falling back to its silent
// driver). The device is open only while something is to be heard, so a stopped driver costs
// the machine no audio wake-ups at all.
#pragma once
#include "host/music_driver/playback.h"

enum class AudioOpenResult { opened, opened_silent_fallback, failed };

// Starts the sound system and proves a device can be opened (it is closed again at once).
AudioOpenResult prepare_audio_output(Playback& playback);
// Opens the device when it is closed; a device that can no longer be opened gives way to the
// silent driver, so songs still start and end.
void open_audio_device();
void close_audio_device();
void close_audio_output();

// How far the sound heard lags behind what is mixed, in frames, on the output in use.
long output_delay_frames();
// Seconds until everything mixed so far has been heard on the open device (0 when closed).
double output_queued_seconds();

// Frames the device asks for at a time (about 46 ms at 44.1 kHz).
constexpr int output_piece_frames = 2048;
