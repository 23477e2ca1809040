// The SDL2 calls the programs make, each handed to the real library, which is loaded by the first
// call. Linked against SDL, a program maps SDL and the fifty libraries it needs (its display and
// sound systems) at its start, which costs each process about 1 MB of memory; this way only a
// program that opens a window or plays through SDL's audio pays for it. Without the library, SDL
// cannot be started (SDL_InitSubSystem and SDL_AudioInit answer -1, SDL_GetError says why).
#include <SDL.h>
#include <dlfcn.h>

namespace {

constexpr const char* library_name = "libSDL2-2.0.so.0";
constexpr const char* missing_library = "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded";

void* library()
{
    static void* handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The real function of the declaration `Function`, or nullptr without the library.
template <typename Function> Function real(const char* name)
{
    void* handle = library();
    return handle != nullptr ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

// Calls the real function; `failed` when there is none.
template <typename Function, typename Result, typename... Arguments>
Result call(Function function, Result failed, Arguments... arguments)
{
    if (function == nullptr)
        return failed;
    return function(arguments...);
}

template <typename Function, typename... Arguments> void call_void(Function function, Arguments... arguments)
{
    if (function != nullptr)
        function(arguments...);
}

}  // namespace

// Each looks its function up once; the lookup of a function-local static is thread-safe.
#define SDL_REAL(name) static const auto real_##name = real<decltype(&name)>(#name)

extern "C" {

// Start, hints, errors and time.
int SDL_InitSubSystem(Uint32 flags)
{
    SDL_REAL(SDL_InitSubSystem);
    return call(real_SDL_InitSubSystem, -1, flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    SDL_REAL(SDL_QuitSubSystem);
    call_void(real_SDL_QuitSubSystem, flags);
}

SDL_bool SDL_SetHint(const char* name, const char* value)
{
    SDL_REAL(SDL_SetHint);
    return call(real_SDL_SetHint, SDL_FALSE, name, value);
}

const char* SDL_GetError(void)
{
    SDL_REAL(SDL_GetError);
    return call(real_SDL_GetError, missing_library);
}

Uint64 SDL_GetTicks64(void)
{
    SDL_REAL(SDL_GetTicks64);
    return call(real_SDL_GetTicks64, Uint64{0});
}

// Audio.
int SDL_AudioInit(const char* driver_name)
{
    SDL_REAL(SDL_AudioInit);
    return call(real_SDL_AudioInit, -1, driver_name);
}

void SDL_AudioQuit(void)
{
    SDL_REAL(SDL_AudioQuit);
    call_void(real_SDL_AudioQuit);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes)
{
    SDL_REAL(SDL_OpenAudioDevice);
    return call(real_SDL_OpenAudioDevice, SDL_AudioDeviceID{0}, device, iscapture, desired, obtained, allowed_changes);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on)
{
    SDL_REAL(SDL_PauseAudioDevice);
    call_void(real_SDL_PauseAudioDevice, dev, pause_on);
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev)
{
    SDL_REAL(SDL_CloseAudioDevice);
    call_void(real_SDL_CloseAudioDevice, dev);
}

// Windows, rendering and surfaces.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    SDL_REAL(SDL_CreateWindow);
    return call(real_SDL_CreateWindow, static_cast<SDL_Window*>(nullptr), title, x, y, w, h, flags);
}

void SDL_DestroyWindow(SDL_Window* window)
{
    SDL_REAL(SDL_DestroyWindow);
    call_void(real_SDL_DestroyWindow, window);
}

void SDL_RaiseWindow(SDL_Window* window)
{
    SDL_REAL(SDL_RaiseWindow);
    call_void(real_SDL_RaiseWindow, window);
}

int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect)
{
    SDL_REAL(SDL_GetDisplayUsableBounds);
    return call(real_SDL_GetDisplayUsableBounds, -1, displayIndex, rect);
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    SDL_REAL(SDL_CreateRenderer);
    return call(real_SDL_CreateRenderer, static_cast<SDL_Renderer*>(nullptr), window, index, flags);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer)
{
    SDL_REAL(SDL_DestroyRenderer);
    call_void(real_SDL_DestroyRenderer, renderer);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    SDL_REAL(SDL_CreateTexture);
    return call(real_SDL_CreateTexture, static_cast<SDL_Texture*>(nullptr), renderer, format, access, w, h);
}

void SDL_DestroyTexture(SDL_Texture* texture)
{
    SDL_REAL(SDL_DestroyTexture);
    call_void(real_SDL_DestroyTexture, texture);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    SDL_REAL(SDL_UpdateTexture);
    return call(real_SDL_UpdateTexture, -1, texture, rect, pixels, pitch);
}

int SDL_RenderClear(SDL_Renderer* renderer)
{
    SDL_REAL(SDL_RenderClear);
    return call(real_SDL_RenderClear, -1, renderer);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect)
{
    SDL_REAL(SDL_RenderCopy);
    return call(real_SDL_RenderCopy, -1, renderer, texture, srcrect, dstrect);
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    SDL_REAL(SDL_RenderPresent);
    call_void(real_SDL_RenderPresent, renderer);
}

SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth, Uint32 format)
{
    SDL_REAL(SDL_CreateRGBSurfaceWithFormat);
    return call(real_SDL_CreateRGBSurfaceWithFormat, static_cast<SDL_Surface*>(nullptr), flags, width, height, depth,
                format);
}

void SDL_FreeSurface(SDL_Surface* surface)
{
    SDL_REAL(SDL_FreeSurface);
    call_void(real_SDL_FreeSurface, surface);
}

int SDL_LockSurface(SDL_Surface* surface)
{
    SDL_REAL(SDL_LockSurface);
    return call(real_SDL_LockSurface, -1, surface);
}

void SDL_UnlockSurface(SDL_Surface* surface)
{
    SDL_REAL(SDL_UnlockSurface);
    call_void(real_SDL_UnlockSurface, surface);
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_REAL(SDL_MapRGB);
    return call(real_SDL_MapRGB, Uint32{0}, format, r, g, b);
}

// Events, keyboard and mouse.
int SDL_PollEvent(SDL_Event* event)
{
    SDL_REAL(SDL_PollEvent);
    return call(real_SDL_PollEvent, 0, event);
}

int SDL_WaitEvent(SDL_Event* event)
{
    SDL_REAL(SDL_WaitEvent);
    return call(real_SDL_WaitEvent, 0, event);
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout)
{
    SDL_REAL(SDL_WaitEventTimeout);
    return call(real_SDL_WaitEventTimeout, 0, event, timeout);
}

void SDL_StartTextInput(void)
{
    SDL_REAL(SDL_StartTextInput);
    call_void(real_SDL_StartTextInput);
}

int SDL_ShowCursor(int toggle)
{
    SDL_REAL(SDL_ShowCursor);
    return call(real_SDL_ShowCursor, -1, toggle);
}

}  // extern "C"
