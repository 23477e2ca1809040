#include "host/music_driver/wav_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int channel_count = 2;
constexpr int bytes_per_sample = 2;
constexpr size_t header_bytes = 44;
constexpr uint32_t format_chunk_bytes = 16;
constexpr uint16_t pcm_format = 1;
constexpr size_t riff_size_field = 4;
constexpr size_t data_size_field = 40;

void put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, static_cast<uint16_t>(value));
    put16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

WavFile::~WavFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool WavFile::open(const std::string& path, int sample_rate)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        return false;
    uint8_t header[header_bytes] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, format_chunk_bytes);
    put16(header + 20, pcm_format);
    put16(header + 22, channel_count);
    put32(header + 24, static_cast<uint32_t>(sample_rate));
    put32(header + 28, static_cast<uint32_t>(sample_rate * channel_count * bytes_per_sample));
    put16(header + 32, channel_count * bytes_per_sample);
    put16(header + 34, bytes_per_sample * 8);
    std::memcpy(header + 36, "data", 4);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return !failed_;
}

bool WavFile::write(const int16_t* stereo, size_t frames)
{
    // Samples go out little-endian whatever the host's order.
    uint8_t bytes[4096];
    size_t done = 0;
    while (done < frames && !failed_) {
        size_t count = std::min(frames - done, sizeof bytes / (channel_count * bytes_per_sample));
        for (size_t sample = 0; sample < count * channel_count; ++sample)
            put16(bytes + sample * bytes_per_sample, static_cast<uint16_t>(stereo[done * channel_count + sample]));
        size_t length = count * channel_count * bytes_per_sample;
        failed_ = std::fwrite(bytes, 1, length, file_) != length;
        done += count;
    }
    frames_ += done;
    return !failed_;
}

bool WavFile::close()
{
    if (file_ == nullptr)
        return false;
    uint32_t data_bytes = static_cast<uint32_t>(frames_ * channel_count * bytes_per_sample);
    uint8_t size[4];
    put32(size, static_cast<uint32_t>(data_bytes + header_bytes - 8));
    failed_ = failed_ || std::fseek(file_, riff_size_field, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4;
    put32(size, data_bytes);
    failed_ = failed_ || std::fseek(file_, data_size_field, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}
