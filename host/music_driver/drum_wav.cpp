/*
 * Reads a whole WAV file into memory, walks its chunks and mixes the first data chunk down to mono
 * 16-bit samples. The format chunk must come before the data chunk, because channels, bits and
 * rate decide how the samples are read. Failures return a DrumWav with only its problem set, so
 * callers test that text first.
 */
#include "host/music_driver/drum_wav.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "host/register_logs/little_endian.h"

namespace {

constexpr uint16_t pcm_format = 1;
constexpr uint16_t extensible_format = 0xFFFE;
constexpr size_t riff_header_bytes = 12;
constexpr size_t chunk_header_bytes = 8;
constexpr size_t pcm_format_bytes = 16;
constexpr uint32_t highest_rate = 384000;

DrumWav failed(const char* problem)
{
    DrumWav wav;
    wav.problem = problem;
    return wav;
}

}  // namespace

DrumWav read_drum_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failed("cannot be read");
    std::string bytes;
    // One byte more than the limit is asked for, so a file that is too large shows itself by
    // filling it.
    bytes.resize(static_cast<size_t>(largest_drum_wav_bytes) + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the stream's eof and fail bits, which is the normal
    // case; only bad() means a read error.
    if (in.bad())
        return failed("cannot be read");
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > static_cast<size_t>(largest_drum_wav_bytes))
        return failed("too large for a drum sample");
    if (bytes.size() < riff_header_bytes || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return failed("not a WAV file");
    unsigned channels = 0, bits = 0;
    uint32_t rate = 0;
    bool format_seen = false;
    for (size_t chunk = riff_header_bytes; chunk + chunk_header_bytes <= bytes.size();) {
        uint32_t size = register_logs::le_value(bytes, chunk + 4, 4);
        size_t body = chunk + chunk_header_bytes;
        size_t available = bytes.size() - body;
        if (bytes.compare(chunk, 4, "fmt ") == 0) {
            if (size < pcm_format_bytes || available < pcm_format_bytes)
                return failed("damaged (its format is cut short)");
            uint16_t format = static_cast<uint16_t>(register_logs::le_value(bytes, body, 2));
            channels = register_logs::le_value(bytes, body + 2, 2);
            rate = register_logs::le_value(bytes, body + 4, 4);
            bits = register_logs::le_value(bytes, body + 14, 2);
            // With at least one channel of 8 or 16 bits, frame_bytes below is at least 1 and can
            // be divided by.
            if ((format != pcm_format && format != extensible_format) || (bits != 8 && bits != 16) || channels == 0)
                return failed("not an 8- or 16-bit PCM WAV");
            if (rate == 0 || rate > highest_rate)
                return failed("damaged (no usable sample rate)");
            format_seen = true;
        } else if (bytes.compare(chunk, 4, "data") == 0) {
            if (!format_seen)
                return failed("damaged (its samples come before their format)");
            // A file cut short keeps what it holds.
            size_t data_bytes = std::min<size_t>(size, available);
            size_t frame_bytes = channels * bits / 8;
            size_t frames = data_bytes / frame_bytes;
            if (frames == 0)
                return failed("holds no samples");
            DrumWav wav;
            wav.rate = rate;
            wav.samples.resize(frames);
            for (size_t frame = 0; frame < frames; ++frame) {
                long sum = 0;
                for (unsigned channel = 0; channel < channels; ++channel) {
                    // In 16-bit stereo a frame is 4 bytes, so channel 1 of frame 3 starts 3 * 4 +
                    // 2 = 14 bytes into the body.
                    size_t at = body + frame * frame_bytes + channel * bits / 8;
                    // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 0 gives
                    // -32768 and 255 gives 32512.
                    sum += bits == 16 ? static_cast<int16_t>(register_logs::le_value(bytes, at, 2))
                                      : (static_cast<uint8_t>(bytes[at]) - 128) * 256;
                }
                wav.samples[frame] = static_cast<int16_t>(sum / static_cast<long>(channels));
            }
            return wav;
        }
        // Chunks are padded to an even length that their size does not count: a body of 5 bytes
        // moves on by 6.
        chunk = body + size + (size & 1);
        if (size > available)
            break;
    }
    return failed(format_seen ? "damaged (it holds no samples)" : "damaged (no format)");
}
