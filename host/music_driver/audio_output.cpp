// SDL audio device with a callback that pulls from the playback; no device means SDL's dummy driver.
#include "host/music_driver/audio_output.h"

#include <SDL.h>

namespace {

constexpr int callback_frames = 512;  // about 11 ms at 48 kHz: a new song is heard quickly
constexpr int output_channels = 2;

SDL_AudioDeviceID device = 0;

void fill_audio(void* user_data, Uint8* stream, int length_bytes)
{
    auto* playback = static_cast<Playback*>(user_data);
    int frames = length_bytes / static_cast<int>(sizeof(int16_t) * output_channels);
    playback_render(*playback, reinterpret_cast<int16_t*>(stream), frames);
}

bool open_device(Playback& playback)
{
    SDL_AudioSpec wanted {};
    wanted.freq = output_sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = output_channels;
    wanted.samples = callback_frames;
    wanted.callback = fill_audio;
    wanted.userdata = &playback;
    SDL_AudioSpec obtained {};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

AudioOpenResult open_audio_output(Playback& playback)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open_device(playback)) return AudioOpenResult::opened;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_AudioInit("dummy") == 0 && open_device(playback)) return AudioOpenResult::opened_silent_fallback;
    return AudioOpenResult::failed;
}

void close_audio_output()
{
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    SDL_AudioQuit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
