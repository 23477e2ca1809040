// A 16-bit stereo WAV file written as it is rendered; the sizes are filled in when it is closed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool open(const std::string& path, int sample_rate);
    bool write(const int16_t* stereo, size_t frames);
    // Writes the header's sizes and closes; false when any write failed.
    bool close();
    uint64_t frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

// The most frames a WAV file's 32-bit sizes can describe.
constexpr uint64_t largest_wav_frames = (0xFFFFFFFFull - 36) / 4;
