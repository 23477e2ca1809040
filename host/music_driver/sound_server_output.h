// Output straight to a PulseAudio sound server, in large requests: far fewer wake-ups than
// SDL's path there, which asks for small pieces many times a second.
#pragma once
#include "host/music_driver/playback.h"

// Connects to the sound server (never starting one); false when there is none.
bool connect_sound_server(Playback& playback);
// Opens a playback stream and starts pulling from the playback; false on failure.
bool open_sound_server_stream();
void close_sound_server_stream();
// False once the open stream has failed (the server went away).
bool sound_server_stream_playing();
void disconnect_sound_server();

// Seconds until what has been written so far has been heard, the server's own delay included;
// 0 when there is no stream or the server does not say.
double sound_server_queued_seconds();

// The server keeps this much sound ahead of what is heard (about 300 ms) and asks for more once
// three quarters of it have been played: about 13 wake-ups a second.
constexpr int sound_server_buffer_frames = 13230;
// A new stream starts with a short buffer (about 10 ms), so its first sound is heard at once.
constexpr int sound_server_start_frames = 441;
