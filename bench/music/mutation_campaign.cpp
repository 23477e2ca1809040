// Mutation campaign against the real music driver: damaged copies of the demo music, played one
// after another through an installed driver, each format in turn. Prints, per format, the play
// runs' answers, the driver's deaths and the runs that hung; a damaged file that ends the
// resident driver or holds up a run is kept for a look.
//
//   music_mutation_campaign [files per format] [workers] [seed]   (default 3000 4 1)
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/music/damage.h"
#include "bench/music/driver_calls.h"
#include "host/music_driver/song_decoder.h"
#include "machine/process/residency.h"
#include "tests/support/built_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* row = "TOLMA.COM";
constexpr int play_milliseconds = 40;                  // how long each damaged song is decoded (output unpaced)
constexpr double run_timeout_seconds = 10;             // a run still going after this has hung
constexpr int probe_frames = output_sample_rate * 10;  // what the in-process probe decodes
constexpr int probe_timeout_ms = 5000;

struct Tally {
    long files = 0;
    long deaths = 0;
    long hangs = 0;
    long decoder_crashes = 0;     // the same file decoded in a process of its own died of a signal
    long decoder_hangs = 0;       // ... or was still busy after probe_timeout_ms
    std::map<int, long> answers;  // play run exit code -> count
};

// Decodes the file the way a decoder process does, in a child: 0 fine, 1 crashed, 2 hung.
int probe_decoder(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);  // a failed assertion's words; the signal is what counts
        alarm(probe_timeout_ms / 1000 + 5);
        SongRequest request;
        request.host_path = path;
        OpenedSong song = open_song(request);
        std::vector<std::int16_t> piece(8192);
        for (int done = 0; song.decoder && done < probe_frames; done += 4096) {
            if (song.decoder->render(piece.data(), 4096) < 4096)
                break;
        }
        std::_Exit(0);
    }
    for (int waited = 0; waited < probe_timeout_ms; waited += 5) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFSIGNALED(status) ? 1 : 0;
        pause_milliseconds(5);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 2;
}

struct Sandbox {
    std::string root, registry, music, driver;
};

bool install(const Sandbox& box, pid_t& resident)
{
    int result = run_driver(box.driver, {}, box.music, run_timeout_seconds);
    std::optional<ResidentBlock> block = find_resident_block(box.registry, row);
    resident = block ? block->process_id : -1;
    return result == 0 && resident > 0;
}

// One worker's share of one format's seeds; its tally goes to `report`.
void work(const Sandbox& box, const std::vector<Bytes>& seeds, const std::string& extension, long count, unsigned seed,
          const std::string& kept, const std::string& report)
{
    setenv("PC98_RESIDENCY", box.registry.c_str(), 1);
    Tally tally;
    std::mt19937 random(seed);
    pid_t resident = -1;
    if (!install(box, resident))
        std::_Exit(2);
    for (long index = 0; index < count; ++index) {
        Bytes damaged = mutate_file(seeds[index % seeds.size()], extension, index, random);
        std::string name = "M" + std::to_string(index % 1000) + extension;
        write_bytes(box.music + "/" + name, damaged);
        int played = run_driver(box.driver, {name}, box.music, run_timeout_seconds);
        ++tally.files;
        ++tally.answers[played];
        pause_milliseconds(play_milliseconds);
        int probe = probe_decoder(box.music + "/" + name);
        tally.decoder_crashes += probe == 1 ? 1 : 0;
        tally.decoder_hangs += probe == 2 ? 1 : 0;
        bool hung = played < 0;
        bool died = !process_alive(resident);
        if (!died && !hung && (played == 2 || played > 9))
            hung = true;  // alive, no answer
        if (died || hung) {
            tally.deaths += died ? 1 : 0;
            tally.hangs += hung ? 1 : 0;
            write_bytes(kept + "/" + (died ? "death-" : "hang-") + std::to_string(seed) + "-" + std::to_string(index) +
                            extension,
                        damaged);
            if (died || played < 0) {
                kill(resident, SIGKILL);
                pause_milliseconds(100);
                if (!install(box, resident))
                    std::_Exit(2);
            }
        }
    }
    if (run_driver(box.driver, {"/s"}, box.music, run_timeout_seconds) != 0)
        ++tally.hangs;
    run_driver(box.driver, {"/r"}, box.music, run_timeout_seconds);
    std::ofstream out(report);
    out << tally.files << " " << tally.deaths << " " << tally.hangs << " " << tally.decoder_crashes << " "
        << tally.decoder_hangs;
    for (const auto& [code, times] : tally.answers)
        out << " " << code << ":" << times;
    out << "\n";
    out.close();
    std::_Exit(0);
}

Tally read_report(const std::string& report)
{
    Tally tally;
    std::ifstream in(report);
    in >> tally.files >> tally.deaths >> tally.hangs >> tally.decoder_crashes >> tally.decoder_hangs;
    for (std::string pair; in >> pair;) {
        size_t colon = pair.find(':');
        if (colon != std::string::npos)
            tally.answers[std::stoi(pair.substr(0, colon))] += std::stol(pair.substr(colon + 1));
    }
    return tally;
}

}  // namespace

int main(int argc, char* argv[])
{
    long per_format = argc > 1 ? std::atol(argv[1]) : 3000;
    int workers = argc > 2 ? std::atoi(argv[2]) : 4;
    unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1;
    char pattern[] = "/tmp/music-mutation-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    std::string root = pattern, kept = root + "/kept";
    fs::create_directory(kept);
    std::map<std::string, std::vector<Bytes>> seeds;  // by extension, as the demo files come
    for (const auto& entry : fs::directory_iterator(built::demo_music_directory)) {
        std::string extension = entry.path().extension().string();
        for (char& letter : extension)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        seeds[extension].push_back(read_bytes(entry.path()));
    }
    // The output is not paced, so each damaged song is decoded far past its opening.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    unsetenv("PC98_DRIVES");
    std::printf("music driver mutation campaign: %ld damaged files per format, %d drivers at once, seed %u\n",
                per_format, workers, seed);
    std::printf("%-6s %7s %7s %6s %9s %9s  %s\n", "format", "files", "deaths", "hangs", "dec.crash", "dec.hang",
                "play run answers (code: files)");
    Tally all;
    for (const auto& [extension, format_seeds] : seeds) {
        std::vector<pid_t> children;
        for (int worker = 0; worker < workers; ++worker) {
            Sandbox box{root + "/" + extension.substr(1) + std::to_string(worker), "", "", ""};
            box.registry = box.root + "/registry";
            box.music = box.root + "/music";
            box.driver = box.root + "/" + row;
            fs::create_directories(box.registry);
            fs::permissions(box.registry, fs::perms::owner_all);  // the machine trusts no other registry
            fs::create_directories(box.music);
            fs::create_symlink(built::music_driver, box.driver);
            long share = per_format / workers + (worker < per_format % workers ? 1 : 0);
            pid_t child = fork();
            if (child == 0)
                work(box, format_seeds, extension, share, seed * 1000 + static_cast<unsigned>(worker), kept,
                     box.root + "/report");
            children.push_back(child);
        }
        Tally format;
        for (int worker = 0; worker < workers; ++worker) {
            int status = 0;
            waitpid(children[static_cast<size_t>(worker)], &status, 0);
            Tally part = read_report(root + "/" + extension.substr(1) + std::to_string(worker) + "/report");
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++part.deaths;  // could not even install
            format.files += part.files;
            format.deaths += part.deaths;
            format.hangs += part.hangs;
            format.decoder_crashes += part.decoder_crashes;
            format.decoder_hangs += part.decoder_hangs;
            for (const auto& [code, times] : part.answers)
                format.answers[code] += times;
        }
        std::string answers;
        for (const auto& [code, times] : format.answers)
            answers += std::to_string(code) + ": " + std::to_string(times) + "  ";
        std::printf("%-6s %7ld %7ld %6ld %9ld %9ld  %s\n", extension.c_str() + 1, format.files, format.deaths,
                    format.hangs, format.decoder_crashes, format.decoder_hangs, answers.c_str());
        std::fflush(stdout);
        all.files += format.files;
        all.deaths += format.deaths;
        all.hangs += format.hangs;
        all.decoder_crashes += format.decoder_crashes;
        all.decoder_hangs += format.decoder_hangs;
    }
    std::printf("%-6s %7ld %7ld %6ld %9ld %9ld\n", "all", all.files, all.deaths, all.hangs, all.decoder_crashes,
                all.decoder_hangs);
    std::printf("(dec.crash, dec.hang: the same files decoded in a throw-away process of their own, 10 s of\n"
                " sound each, died of a signal or were still busy after %d s: what the driver had to contain)\n",
                probe_timeout_ms / 1000);
    std::printf("driver deaths: %ld, hangs: %ld\n", all.deaths, all.hangs);
    bool clean = all.deaths == 0 && all.hangs == 0;
    if (clean) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    } else {
        std::printf("damaged files that did it: %s\n", kept.c_str());
    }
    return clean ? 0 : 1;
}
