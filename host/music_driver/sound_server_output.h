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

// The server keeps this much sound ahead of what is heard (about 200 ms) and asks for more once
// half of it has been played.
constexpr int sound_server_buffer_frames = 8820;
// A new stream starts with a short buffer (about 10 ms), so its first sound is heard at once.
constexpr int sound_server_start_frames = 441;
