// Game-console music (VGM/VGZ, NSF/NSFE, SPC, GBS, HES, KSS, AY, SAP, GYM): tracks are the music numbers.
#include <gme/gme.h>

#include "host/music_driver/song_decoder.h"

namespace {

// Owns the emulator, so each failed return of open_console_music after its creation frees it with
// the decoder. An ended track and a playing error both give 0 frames.
struct ConsoleDecoder : SongDecoder {
    Music_Emu* emulator = nullptr;
    ~ConsoleDecoder() override { gme_delete(emulator); }
    int render(int16_t* stereo, int frames) override
    {
        if (gme_track_ended(emulator))
            return 0;
        // gme_play counts samples of both channels, so 512 frames ask for 1024. It returns an
        // error text, or null when all went well.
        if (gme_play(emulator, frames * 2, stereo) != nullptr)
            return 0;
        return frames;
    }
};

// The format named by the file's first bytes (a VGZ comes here unpacked).
gme_type_t identify_content(const std::string& bytes)
{
    if (bytes.size() < 4)
        return nullptr;
    const char* extension = gme_identify_header(bytes.data());
    // libgme answers an unknown header with an empty string rather than null, so both are tested.
    if (extension == nullptr || *extension == '\0')
        return nullptr;
    return gme_identify_extension(extension);
}

}  // namespace

OpenedSong open_console_music(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    gme_type_t type = identify_content(bytes);
    if (type == nullptr)
        return song;
    auto decoder = std::make_unique<ConsoleDecoder>();
    decoder->emulator = gme_new_emu(type, output_sample_rate);
    if (decoder->emulator == nullptr) {
        song.result = SongOpenResult::not_enough_memory;
        return song;
    }
    if (gme_load_data(decoder->emulator, bytes.data(), static_cast<long>(bytes.size())) != nullptr)
        return song;
    // The index counts from 0, as libgme does; below 0 means that the file has no track for this
    // request.
    int index = track_index_for(request, gme_track_count(decoder->emulator));
    if (index < 0) {
        song.result = no_track_result(request);
        return song;
    }
    if (gme_start_track(decoder->emulator, index) != nullptr)
        return song;
    // The fade is set after gme_start_track, because starting a track clears any earlier fade. A
    // looping request gets none.
    if (!request.loop) {
        gme_info_t* info = nullptr;
        if (gme_track_info(decoder->emulator, &info, index) == nullptr && info != nullptr) {
            // Milliseconds at which the fade-out begins: with an intro of 10 s and a loop of 60 s
            // libgme gives 130000, the intro and two passes.
            if (info->play_length > 0)
                gme_set_fade(decoder->emulator, info->play_length);
            gme_free_info(info);
        }
    }
    song.decoder = std::move(decoder);
    song.result = SongOpenResult::ok;
    return song;
}
