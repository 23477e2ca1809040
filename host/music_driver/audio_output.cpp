// SDL audio device with a callback that pulls from the playback; no device means SDL's dummy driver.
#include "host/music_driver/audio_output.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "host/music_driver/sound_server_output.h"

namespace {

constexpr int output_channels = 2;

SDL_AudioDeviceID device = 0;
Playback* source = nullptr;
bool through_sound_server = false;  // a PulseAudio server takes the sound, SDL is not used
bool sound_server_stream_open = false;
// SDL's audio driver runs only while its device is open: some keep a thread that looks for new
// devices (ALSA's wakes ten times a second), which a silent driver must not have.
bool sdl_driver_running = false;

void fill_audio(void* user_data, Uint8* stream, int length_bytes)
{
    auto* playback = static_cast<Playback*>(user_data);
    int frames = length_bytes / static_cast<int>(sizeof(int16_t) * output_channels);
    playback_render(*playback, reinterpret_cast<int16_t*>(stream), frames);
}

bool open_device()
{
    SDL_AudioSpec wanted{};
    wanted.freq = output_sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = output_channels;
    wanted.samples = output_piece_frames;
    wanted.callback = fill_audio;
    wanted.userdata = source;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
        return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool start_silent_driver()
{
    SDL_AudioQuit();
    sdl_driver_running = SDL_AudioInit("dummy") == 0;
    return sdl_driver_running;
}

// SDL's audio with its own choice of driver, or the silent one when none opens.
AudioOpenResult prepare_sdl_audio()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    AudioOpenResult result = AudioOpenResult::opened;
    sdl_driver_running = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!sdl_driver_running || !open_device()) {
        result = start_silent_driver() && open_device() ? AudioOpenResult::opened_silent_fallback
                                                        : AudioOpenResult::failed;
    }
    close_audio_device();
    return result;
}

// True unless SDL_AUDIODRIVER names one of SDL's drivers that is no sound server (disk, dummy,
// alsa...). Naming SDL's way to the server (pulseaudio; pipewire, whose PulseAudio service libpulse
// speaks to alike) asks for the server, and the driver plays to it directly, as without the
// setting: SDL's path there takes small pieces many times a second. Of a list, the first decides.
bool sound_server_wanted()
{
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (named == nullptr || *named == '\0')
        return true;
    std::string first(named, std::strcspn(named, ","));
    return strcasecmp(first.c_str(), "pulseaudio") == 0 || strcasecmp(first.c_str(), "pipewire") == 0;
}

}  // namespace

AudioOpenResult prepare_audio_output(Playback& playback)
{
    source = &playback;
    if (sound_server_wanted() && connect_sound_server(playback)) {
        through_sound_server = open_sound_server_stream();
        close_sound_server_stream();
        if (through_sound_server)
            return AudioOpenResult::opened;
        disconnect_sound_server();
    }
    return prepare_sdl_audio();
}

void open_audio_device()
{
    if (through_sound_server) {
        if (sound_server_stream_open && !sound_server_stream_playing())
            close_audio_device();
        if (!sound_server_stream_open)
            sound_server_stream_open = open_sound_server_stream();
        if (sound_server_stream_open)
            return;
        // The server has gone: SDL plays from now on.
        disconnect_sound_server();
        through_sound_server = false;
        prepare_sdl_audio();
    }
    if (device != 0)
        return;
    if (!sdl_driver_running)
        sdl_driver_running = SDL_AudioInit(nullptr) == 0;  // SDL_AUDIODRIVER's choice
    if ((!sdl_driver_running || !open_device()) && start_silent_driver())
        open_device();
}

void close_audio_device()
{
    if (sound_server_stream_open)
        close_sound_server_stream();
    sound_server_stream_open = false;
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_AudioQuit();
        sdl_driver_running = false;
    }
    device = 0;
}

void close_audio_output()
{
    close_audio_device();
    if (through_sound_server)
        disconnect_sound_server();
    SDL_AudioQuit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

long output_delay_frames()
{
    return through_sound_server ? sound_server_buffer_frames : output_piece_frames;
}

double output_queued_seconds()
{
    if (sound_server_stream_open)
        return sound_server_queued_seconds();
    return device != 0 ? static_cast<double>(output_piece_frames) / output_sample_rate : 0;
}
