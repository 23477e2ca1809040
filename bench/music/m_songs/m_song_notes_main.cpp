// The hand check of the .M sequencer against songs the format's own compiler makes, and the
// measures its benchmark takes (bench/music/m_songs.sh runs them):
//   m-song-notes write DIR            NAME.MML and NAME.notes for each test song
//   m-song-notes check WAV NOTES      each note's pitch error in cents and onset error in ms
//   m-song-notes cpu PROGRAM ARGS...  runs the program and prints its CPU seconds (user + system)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/music/fm_reference/sound_analysis.h"
#include "bench/music/m_songs/test_songs.h"

namespace {

constexpr double silence_gap_seconds = 0.012;  // the rests between notes are longer than this
constexpr double onset_fraction = 0.05;        // of the note's peak
constexpr double pitch_skip_seconds = 0.02;    // the attack and the release are left out

int write_songs(const std::string& directory)
{
    for (const TestSong& song : test_songs()) {
        std::ofstream(directory + "/" + song.name + ".MML", std::ios::binary) << song.mml;
        std::ofstream notes(directory + "/" + song.name + ".notes");
        notes.precision(10);
        for (const ExpectedNote& note : song.notes)
            notes << note.onset_seconds << ' ' << note.seconds << ' ' << note.hertz << ' ' << (note.ssg ? "ssg" : "fm")
                  << ' ' << note.name << '\n';
        if (!notes)
            return 1;
    }
    return 0;
}

struct Segment {
    long first = 0;
    long last = 0;  // the last sample above the floor
    double peak = 0;
};

// The stretches where the sound is, split at silences longer than the rests' shortest part. The
// SSG is one-sided and music-render takes its DC away, so a keyed-off SSG channel leaves a slow
// tail: for SSG songs the sound is found in the signal's change from sample to sample instead.
std::vector<Segment> sounding_segments(const std::vector<double>& samples, int rate)
{
    double loudest = 0;
    for (double value : samples)
        loudest = std::max(loudest, std::abs(value));
    double floor = loudest * 0.01;
    long gap = static_cast<long>(silence_gap_seconds * rate);
    std::vector<Segment> segments;
    for (long index = 0; index < static_cast<long>(samples.size()); ++index) {
        double value = std::abs(samples[static_cast<size_t>(index)]);
        if (value <= floor)
            continue;
        if (segments.empty() || index - segments.back().last > gap)
            segments.push_back({index, index, 0});
        segments.back().last = index;
        segments.back().peak = std::max(segments.back().peak, value);
    }
    return segments;
}

std::vector<double> sample_changes(const std::vector<double>& samples)
{
    std::vector<double> changes(samples.size(), 0);
    for (size_t index = 1; index < samples.size(); ++index)
        changes[index] = samples[index] - samples[index - 1];
    return changes;
}

// The onset: the first sample of the segment above a twentieth of its peak.
double onset_seconds(const std::vector<double>& samples, int rate, const Segment& segment)
{
    for (long index = segment.first; index <= segment.last; ++index)
        if (std::abs(samples[static_cast<size_t>(index)]) >= onset_fraction * segment.peak)
            return double(index) / rate;
    return double(segment.first) / rate;
}

// The frequency from the rising zero crossings of the stretch, each sample taken against the mean
// of the period around it (the expected period), so that a drifting DC does not move them.
double frequency(const std::vector<double>& samples, int rate, long first, long last, double expected_hertz)
{
    long half = std::max<long>(1, std::lround(rate / expected_hertz / 2));
    first = std::max(first, half + 1);
    last = std::min(last, static_cast<long>(samples.size()) - half - 2);
    if (last <= first + 2)
        return 0;
    std::vector<double> sums(samples.size() + 1, 0);
    for (size_t index = 0; index < samples.size(); ++index)
        sums[index + 1] = sums[index] + samples[index];
    auto centred = [&](long index) {
        double mean = (sums[static_cast<size_t>(index + half + 1)] - sums[static_cast<size_t>(index - half)]) /
                      double(2 * half + 1);
        return samples[static_cast<size_t>(index)] - mean;
    };
    double first_crossing = -1, last_crossing = -1;
    long crossings = 0;
    double before = centred(first);
    for (long index = first + 1; index <= last; ++index) {
        double at = centred(index);
        if (before < 0 && at >= 0) {
            double place = double(index - 1) + before / (before - at);
            if (first_crossing < 0)
                first_crossing = place;
            last_crossing = place;
            ++crossings;
        }
        before = at;
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * rate / (last_crossing - first_crossing);
}

int check(const std::string& wav_path, const std::string& notes_path)
{
    std::optional<Sound> sound = read_sound(wav_path);
    if (!sound) {
        std::fprintf(stderr, "m-song-notes: %s is no 16-bit WAV\n", wav_path.c_str());
        return 1;
    }
    std::vector<ExpectedNote> expected;
    std::ifstream in(notes_path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        ExpectedNote note;
        std::string kind, octave, pitch;
        words >> note.onset_seconds >> note.seconds >> note.hertz >> kind >> octave >> pitch;
        note.ssg = kind == "ssg";
        note.name = octave + " " + pitch;
        expected.push_back(note);
    }
    bool all_ssg = std::all_of(expected.begin(), expected.end(), [](const ExpectedNote& note) { return note.ssg; });
    std::vector<double> changes = sample_changes(sound->mono);
    const std::vector<double>& found_in = all_ssg ? changes : sound->mono;
    std::vector<Segment> segments = sounding_segments(found_in, sound->rate);
    if (segments.size() != expected.size()) {
        std::printf("  %zu notes heard where the song has %zu: no comparison\n", segments.size(), expected.size());
        return 1;
    }
    // Onsets as heard: an FM sine rises from phase 0 and crosses the threshold a little after its
    // key-on, which is taken off; an SSG tone is heard from the next edge of its running counter,
    // up to half a period after its key-on, which is allowed.
    std::vector<double> lateness;  // heard onset - expected onset, seconds
    for (size_t index = 0; index < expected.size(); ++index) {
        double heard = onset_seconds(found_in, sound->rate, segments[index]);
        if (!expected[index].ssg)
            heard -= std::asin(onset_fraction) / (2 * M_PI * expected[index].hertz);
        lateness.push_back(heard - expected[index].onset_seconds);
    }
    // The delay common to all notes: the first's for FM, the least for SSG (a note heard at once).
    double common = lateness[0];
    for (size_t index = 0; index < expected.size(); ++index)
        if (expected[index].ssg)
            common = std::min(common, lateness[index]);
    double worst_cents = 0, worst_ms = 0;
    std::string worst_cents_note, worst_ms_note;
    std::printf("  %-8s %10s %10s %9s %9s %9s\n", "note", "expected", "heard", "cents", "ms", "edge wait");
    for (size_t index = 0; index < expected.size(); ++index) {
        const ExpectedNote& note = expected[index];
        double expected_ms = 1000 * (note.onset_seconds - expected[0].onset_seconds);
        double heard_ms = expected_ms + 1000 * (lateness[index] - common);
        double wait_ms = note.ssg ? 1000 / (2 * note.hertz) : 0;
        double ms = heard_ms - expected_ms;
        if (note.ssg)
            ms = ms > wait_ms ? ms - wait_ms : std::min(ms, 0.0);
        double onset = note.onset_seconds + lateness[index];
        long skip = static_cast<long>(pitch_skip_seconds * sound->rate);
        long keyed_end = static_cast<long>((onset + note.seconds) * sound->rate);
        double hertz = frequency(sound->mono, sound->rate, static_cast<long>(onset * sound->rate) + skip,
                                 std::min(keyed_end, segments[index].last) - skip / 2, note.hertz);
        double cents = hertz > 0 ? 1200 * std::log2(hertz / note.hertz) : NAN;
        std::printf("  %-8s %10.3f %10.3f %+9.2f %+9.3f %9.3f\n", note.name.c_str(), expected_ms, heard_ms, cents, ms,
                    wait_ms);
        if (!(std::abs(cents) <= std::abs(worst_cents))) {
            worst_cents = cents;
            worst_cents_note = note.name;
        }
        if (std::abs(ms) > std::abs(worst_ms) || worst_ms_note.empty()) {
            worst_ms = ms;
            worst_ms_note = note.name;
        }
    }
    double first_onset = onset_seconds(found_in, sound->rate, segments[0]);
    std::printf("  worst pitch error %+.2f cents (%s), worst time error %+.3f ms (%s); first note at %.1f ms\n",
                worst_cents, worst_cents_note.c_str(), worst_ms, worst_ms_note.c_str(), 1000 * first_onset);
    return 0;
}

// The program's CPU time, user and system, from its own resource use (an argument vector, no shell).
int cpu(char* argv[])
{
    pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, 1);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage { };
    if (::wait4(child, &status, 0, &usage) < 0)
        return 1;
    double seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    std::printf("%.3f\n", seconds);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 3)
        return write_songs(argv[2]);
    if (command == "check" && argc == 4)
        return check(argv[2], argv[3]);
    if (command == "cpu" && argc >= 3)
        return cpu(argv + 2);
    std::fprintf(stderr, "usage: m-song-notes write DIR | check WAV NOTES | cpu PROGRAM [ARGS...]\n");
    return 2;
}
