// A threaded main loop, one context kept connected, and a stream opened only while something plays.
#include "host/music_driver/sound_server_output.h"

#include <poll.h>
#include <pulse/pulseaudio.h>

#include "host/music_driver/monotonic_clock.h"

namespace {

constexpr int output_channels = 2;
constexpr size_t frame_bytes = sizeof(std::int16_t) * output_channels;

struct SoundServer {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* growing = nullptr;
    Playback* source = nullptr;
};

// How long the server has to say how much it holds, and what it is taken to hold when it does not.
constexpr double timing_answer_seconds = 0.2;
constexpr double unanswered_queue_seconds = static_cast<double>(sound_server_buffer_frames) / output_sample_rate + 0.2;

// How long after the start the buffer grows.
constexpr pa_usec_t sound_server_growth_delay_microseconds = 300'000;

SoundServer server;

void signal_loop(void*)
{
    pa_threaded_mainloop_signal(server.loop, 0);
}

void context_changed(pa_context*, void* data)
{
    signal_loop(data);
}
void stream_changed(pa_stream*, void* data)
{
    signal_loop(data);
}

// The server wants `bytes` more; they are mixed straight into its buffer.
void fill_request(pa_stream* stream, size_t bytes, void*)
{
    while (bytes >= frame_bytes) {
        void* buffer = nullptr;
        size_t length = bytes;
        if (pa_stream_begin_write(stream, &buffer, &length) != 0 || buffer == nullptr)
            return;
        length -= length % frame_bytes;
        if (length == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        playback_render(*server.source, static_cast<std::int16_t*>(buffer), static_cast<int>(length / frame_bytes));
        pa_stream_write(stream, buffer, length, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= length;
    }
}

pa_buffer_attr buffering_of(int frames)
{
    pa_buffer_attr buffering{};
    buffering.maxlength = static_cast<std::uint32_t>(-1);
    buffering.tlength = static_cast<std::uint32_t>(frames * frame_bytes);
    buffering.prebuf = static_cast<std::uint32_t>(frame_bytes);  // start with the first frames
    buffering.minreq = static_cast<std::uint32_t>(frames * 3 / 4 * frame_bytes);
    buffering.fragsize = static_cast<std::uint32_t>(-1);
    return buffering;
}

// Once the first sound has been heard, the buffer grows to its full length: a quick start, then
// few requests.
void grow_buffer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void*)
{
    api->time_free(event);
    server.growing = nullptr;
    if (server.stream == nullptr)
        return;
    pa_buffer_attr full = buffering_of(sound_server_buffer_frames);
    pa_operation* growing = pa_stream_set_buffer_attr(server.stream, &full, nullptr, nullptr);
    if (growing != nullptr)
        pa_operation_unref(growing);
}

void started(pa_stream*, void*)
{
    if (server.growing == nullptr)
        server.growing = pa_context_rttime_new(
            server.context, pa_rtclock_now() + sound_server_growth_delay_microseconds, grow_buffer, nullptr);
}

bool wait_for_context()
{
    for (;;) {
        pa_context_state_t state = pa_context_get_state(server.context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(server.loop);
    }
}

bool wait_for_stream()
{
    for (;;) {
        pa_stream_state_t state = pa_stream_get_state(server.stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(server.loop);
    }
}

}  // namespace

bool connect_sound_server(Playback& playback)
{
    server.source = &playback;
    server.loop = pa_threaded_mainloop_new();
    if (server.loop == nullptr)
        return false;
    server.context = pa_context_new(pa_threaded_mainloop_get_api(server.loop), "music driver");
    if (server.context == nullptr) {
        disconnect_sound_server();
        return false;
    }
    pa_context_set_state_callback(server.context, context_changed, nullptr);
    pa_threaded_mainloop_lock(server.loop);
    bool ready = pa_context_connect(server.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0 &&
                 pa_threaded_mainloop_start(server.loop) == 0 && wait_for_context();
    pa_threaded_mainloop_unlock(server.loop);
    if (!ready)
        disconnect_sound_server();
    return ready;
}

bool open_sound_server_stream()
{
    if (server.context == nullptr)
        return false;
    if (server.stream != nullptr)
        return true;
    pa_sample_spec format{PA_SAMPLE_S16NE, output_sample_rate, output_channels};
    pa_buffer_attr buffering = buffering_of(sound_server_start_frames);
    pa_threaded_mainloop_lock(server.loop);
    server.stream = pa_stream_new(server.context, "music", &format, nullptr);
    bool ready = false;
    if (server.stream != nullptr) {
        pa_stream_set_state_callback(server.stream, stream_changed, nullptr);
        pa_stream_set_write_callback(server.stream, fill_request, nullptr);
        pa_stream_set_started_callback(server.stream, started, nullptr);
        ready = pa_stream_connect_playback(server.stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY, nullptr,
                                           nullptr) == 0 &&
                wait_for_stream();
    }
    pa_threaded_mainloop_unlock(server.loop);
    if (!ready)
        close_sound_server_stream();
    return ready;
}

void close_sound_server_stream()
{
    if (server.stream == nullptr)
        return;
    pa_threaded_mainloop_lock(server.loop);
    pa_stream_set_write_callback(server.stream, nullptr, nullptr);
    pa_stream_set_state_callback(server.stream, nullptr, nullptr);
    pa_stream_set_started_callback(server.stream, nullptr, nullptr);
    if (server.growing != nullptr)
        pa_threaded_mainloop_get_api(server.loop)->time_free(server.growing);
    server.growing = nullptr;
    pa_stream_disconnect(server.stream);
    pa_stream_unref(server.stream);
    server.stream = nullptr;
    pa_threaded_mainloop_unlock(server.loop);
}

void disconnect_sound_server()
{
    close_sound_server_stream();
    if (server.loop != nullptr)
        pa_threaded_mainloop_stop(server.loop);
    if (server.context != nullptr) {
        pa_context_disconnect(server.context);
        pa_context_unref(server.context);
    }
    if (server.loop != nullptr)
        pa_threaded_mainloop_free(server.loop);
    server = SoundServer{};
}

double sound_server_queued_seconds()
{
    if (server.stream == nullptr)
        return 0;
    pa_threaded_mainloop_lock(server.loop);
    pa_operation* updating = pa_stream_update_timing_info(server.stream, nullptr, nullptr);
    // Waited for in short steps: a server that does not answer must not hold up the driver.
    double give_up = monotonic_seconds() + timing_answer_seconds;
    while (updating != nullptr && pa_operation_get_state(updating) == PA_OPERATION_RUNNING &&
           monotonic_seconds() < give_up) {
        pa_threaded_mainloop_unlock(server.loop);
        poll(nullptr, 0, 1);
        pa_threaded_mainloop_lock(server.loop);
    }
    bool answered = updating != nullptr && pa_operation_get_state(updating) == PA_OPERATION_DONE;
    if (updating != nullptr) {
        if (!answered)
            pa_operation_cancel(updating);
        pa_operation_unref(updating);
    }
    pa_usec_t latency = 0;
    int negative = 0;
    bool known = answered && pa_stream_get_latency(server.stream, &latency, &negative) == 0 && negative == 0;
    pa_threaded_mainloop_unlock(server.loop);
    if (!known)
        return unanswered_queue_seconds;
    return static_cast<double>(latency) / 1e6;
}

bool sound_server_stream_playing()
{
    if (server.stream == nullptr)
        return false;
    pa_threaded_mainloop_lock(server.loop);
    bool good = PA_STREAM_IS_GOOD(pa_stream_get_state(server.stream)) &&
                PA_CONTEXT_IS_GOOD(pa_context_get_state(server.context));
    pa_threaded_mainloop_unlock(server.loop);
    return good;
}
