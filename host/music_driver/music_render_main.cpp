// music-render FILE [NUMBER] -o OUT.wav [-t SECONDS] [-r RHYTHM.ROM|DRUM-FOLDER]: renders any file the music
// driver plays to a 48 kHz stereo 16-bit WAV, as fast as its decoder goes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/music_driver/driver_results.h"
#include "host/music_driver/render_resampler.h"
#include "host/music_driver/rhythm_drums.h"
#include "host/music_driver/song_decoder.h"
#include "host/music_driver/wav_file.h"

namespace {

// Exit statuses: the music driver's codes for the song, and two of its own.
constexpr int status_usage = 2;
constexpr int status_output_failed = 3;

// Without -t a song plays once, but never longer than this.
constexpr double longest_single_pass_seconds = 600.0;
constexpr int piece_frames = 4096;
// Recordings are made at 48 kHz whatever rate the driver plays at.
constexpr int recording_rate = 48000;

struct RenderCommand {
    std::string input;
    std::optional<int> number;
    std::string output;
    std::optional<double> seconds;
    std::string rhythm_rom;
};

void print_usage()
{
    std::fprintf(stderr, "usage: music-render FILE [NUMBER] -o OUT.wav [-t SECONDS] [-r RHYTHM.ROM|DRUM-FOLDER]\n");
}

bool parse_number(const std::string& word, int& number)
{
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || value < 0 || value > 0xFFFF) return false;
    number = static_cast<int>(value);
    return true;
}

bool parse_command(int argc, char* argv[], RenderCommand& command)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    for (size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        bool has_value = index + 1 < words.size();
        if ((word == "-o" || word == "-t" || word == "-r") && !has_value) return false;
        if (word == "-o") {
            command.output = words[++index];
        } else if (word == "-r") {
            command.rhythm_rom = words[++index];
        } else if (word == "-t") {
            char* end = nullptr;
            double seconds = std::strtod(words[++index].c_str(), &end);
            if (*end != '\0' || !(seconds > 0) || seconds * recording_rate > largest_wav_frames) return false;
            command.seconds = seconds;
        } else if (command.input.empty()) {
            command.input = word;
        } else if (!command.number) {
            int number = 0;
            if (!parse_number(word, number)) return false;
            command.number = number;
        } else {
            return false;
        }
    }
    return !command.input.empty() && !command.output.empty();
}

const char* open_failure(int status)
{
    switch (status) {
    case result_file_not_found: return "file not found";
    case result_number_out_of_range: return "music number out of range";
    case result_not_enough_memory: return "not enough memory (the file is too large to play)";
    default: return "not a playable file";
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    RenderCommand command;
    if (!parse_command(argc, argv, command)) {
        print_usage();
        return status_usage;
    }
    if (!command.rhythm_rom.empty()) setenv(rhythm_drums_setting, command.rhythm_rom.c_str(), 1);
    SongRequest request;
    request.host_path = command.input;
    request.number_given = command.number.has_value();
    request.music_number = command.number.value_or(0);
    request.loop = command.seconds.has_value();
    struct stat info {};
    int status = result_file_not_found;
    OpenedSong song;
    if (stat(command.input.c_str(), &info) == 0) {
        song = open_song(request);
        status = result_for_song(song.result);
    }
    if (status != result_success) {
        std::fprintf(stderr, "music-render: %s: %s\n", command.input.c_str(), open_failure(status));
        return status;
    }
    for (const std::string& notice : song.notices) std::fprintf(stderr, "music-render: %s\n", notice.c_str());
    double seconds = command.seconds.value_or(longest_single_pass_seconds);
    auto wanted = static_cast<uint64_t>(std::llround(seconds * recording_rate));
    RenderResampler resampler(recording_rate);
    WavFile wav;
    if (!resampler.ready() || !wav.open(command.output, recording_rate)) {
        std::fprintf(stderr, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    auto started = std::chrono::steady_clock::now();
    std::vector<int16_t> piece(piece_frames * 2);
    bool ended = false;
    bool written = true;
    // Writes what the resampler gave, up to the length asked for; false once that is reached.
    auto keep = [&](const std::vector<int16_t>& stereo) {
        uint64_t frames = std::min<uint64_t>(stereo.size() / 2, wanted - wav.frames());
        written = written && wav.write(stereo.data(), static_cast<size_t>(frames));
        return written && wav.frames() < wanted;
    };
    while (wav.frames() < wanted && !ended && written) {
        int produced = song.decoder->render(piece.data(), piece_frames);
        if (produced < 0) produced = 0;
        ended = produced < piece_frames;
        keep(resampler.convert(piece.data(), produced));
    }
    while (written && wav.frames() < wanted) {
        const std::vector<int16_t>& rest = resampler.convert(nullptr, 0);
        if (rest.empty() || !keep(rest)) break;
    }
    double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    uint64_t frames = wav.frames();
    if (!wav.close()) {
        std::fprintf(stderr, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    double rendered = static_cast<double>(frames) / recording_rate;
    std::printf("%s: %.3f s of %d Hz stereo 16-bit%s, rendered in %.3f s (%.0fx real time)\n",
                command.output.c_str(), rendered, recording_rate, ended || command.seconds ? "" : " (cut at the single-pass limit)",
                taken, taken > 0 ? rendered / taken : 0.0);
    return result_success;
}
