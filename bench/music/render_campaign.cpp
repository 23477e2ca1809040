// Mutation campaign against music-render: damaged copies of the demo music and of generated files
// of every other format the driver plays, each rendered to a WAV (once through, and with -t),
// exported as a register log and described with -i, under an outside timeout. Prints per mode the
// exit statuses, the crashes of music-render itself, the runs past their documented time (with
// half a second for starting and ending the program), the
// partial or temporary files left behind and the longest run; per format the faults. The files
// that did it are kept.
//
//   music_render_campaign [files] [jobs] [seed] [format ...]   (default 3600 4 1, every format)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/music/damage.h"
#include "bench/music/render_fixtures.h"
#include "host/demo_music/gzip_stored.h"
#include "tests/support/built_paths.h"

// Worker threads draw file indices from one shared counter, and the index picks the format group,
// the seed and the random stream, so the damage does not depend on which thread does the work. A
// worker writes the damaged song into its own folder, runs music-render on it once per entry of
// `modes`, and has count_run judge the exit, the time and what lies in the output folder. The
// tallies sit in the shared Campaign and change under its lock, while the runs themselves go on
// outside it. A faulty run has its input and messages kept, and main prints the figures once the
// workers have been joined.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int loop_seconds = 3;                // the -t of the looped render
constexpr double outside_margin_seconds = 30;  // past the documented limit, before the run is killed
constexpr double start_and_end_seconds = 0.5;  // the program's start and end, which its own limits do not count
constexpr unsigned recording_rate = 48000;

// An entry's place in `modes` is the mode number that arguments_for, output_name and whole_output
// test for, so the table cannot be reordered without them.
struct Mode {
    const char* name;
    double limit_seconds;  // documented: -t or 600 s plus the decoder's 10 s, the export's 120 s, -i's 30 s
    std::set<int> documented;
};

// clang-format off
const Mode modes[] = {
    {"wav", 600 + 10, {0, 1, 5, 9}},
    {"wav -t", loop_seconds + 10, {0, 1, 5, 9}},
    {"log", 120, {0, 1, 3, 9}},
    {"-i", 30, {0, 1, 5, 9}},
};
// clang-format on
constexpr int mode_count = sizeof modes / sizeof modes[0];

// A run lands in exactly one of `statuses`, `signals` and `killed`, so these add up to `runs`; the
// other counters can come on top of that.
struct ModeTally {
    long runs = 0;
    std::map<int, long> statuses;
    std::map<int, long> signals;  // music-render itself ended by a signal
    long over_limit = 0;
    long killed = 0;     // still going at the outside timeout
    long leftovers = 0;  // a hidden temporary file left behind
    long partial = 0;    // an output under its name after a failure, or a damaged one after success
    long undocumented = 0;
    double longest = 0;
    std::string longest_file;
};

// Faults are counted by run, not by file: one damaged file can add up to four to its group.
struct Tally {
    ModeTally modes[mode_count];
    std::map<std::string, long> files_by_group, faults_by_group;
};

// Bytes past the end read as zero, so a cut-off file still gives a value. The bytes 12 34 (hex)
// give 0x3412, or 0x1234 when big_endian.
uint32_t get(const Bytes& bytes, size_t at, int width, bool big_endian = false)
{
    uint32_t value = 0;
    for (int index = 0; index < width && at + static_cast<size_t>(index) < bytes.size(); ++index) {
        int shift = big_endian ? 8 * (width - 1 - index) : 8 * index;
        value |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(index)]) << shift;
    }
    return value;
}

// Writes the low `width` bytes of the value and stops at the end of the file, which it never
// lengthens.
void set(Bytes& bytes, const HeaderField& field, uint32_t value)
{
    for (int index = 0; index < field.width; ++index) {
        size_t at = field.offset + static_cast<size_t>(index);
        if (at >= bytes.size())
            return;
        int shift = field.big_endian ? 8 * (field.width - 1 - index) : 8 * index;
        bytes[at] = static_cast<unsigned char>(value >> shift);
    }
}

// One header field set to an edge: 0, 1, its largest value, a pointer to the file's last byte, its
// end, past it, or any value.
void damage_field(Bytes& bytes, const HeaderField& field, std::mt19937& random)
{
    // Four bytes are a case of their own because shifting a 32-bit value by 32 is undefined; two
    // bytes give 65535.
    uint32_t largest = field.width >= 4 ? 0xFFFFFFFFu : (1u << (8 * field.width)) - 1;
    // `largest / 2 + 1` is the top bit alone, 0x8000 for two bytes, which turns negative when read
    // as signed. The last value is sixteen times what the field holds now, less the bits that do
    // not fit.
    std::vector<uint32_t> values = {0,
                                    1,
                                    largest,
                                    largest - 1,
                                    largest / 2 + 1,
                                    static_cast<uint32_t>(random()) & largest,
                                    get(bytes, field.offset, field.width, field.big_endian) * 16};
    // A base of 0 or more marks a pointer, counted from that offset. With 1000 bytes and base 28,
    // the end of the file is stored as 972; the last candidate, four bytes before the base, wraps
    // to 0xFFFC in a two-byte field.
    if (field.base >= 0) {
        auto from_base = [&](long at) { return static_cast<uint32_t>(at - field.base) & largest; };
        long size = static_cast<long>(bytes.size());
        for (long at : {size - 1, size, size + 1, size + 0x1000, field.base, field.base - 4})
            values.push_back(from_base(at));
    }
    set(bytes, field, values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)]);
}

// The loop of a register log moved onto its end command, with no time in it.
bool loop_at_end(Bytes& bytes, std::mt19937& random)
{
    // The size test makes sure that the header fields written below exist.
    if (bytes.size() > 0x40 && std::memcmp(bytes.data(), "Vgm ", 4) == 0) {
        // The log is not parsed: the last byte 0x66 in the file is taken for the end command.
        auto end = std::find(bytes.rbegin(), bytes.rend(), 0x66);
        if (end == bytes.rend())
            return false;
        // A reverse iterator's distance to rend is the offset plus one, hence the 1 taken off. The
        // loop pointer at 0x1C counts from itself, so an end command at offset 90 is stored as 62;
        // the loop length at 0x20 becomes 0 or 1 samples.
        size_t at = static_cast<size_t>(bytes.rend() - end) - 1;
        set(bytes, {0x1C, 4}, static_cast<uint32_t>(at - 0x1C));
        set(bytes, {0x20, 4}, random() % 2);
        return true;
    }
    if (bytes.size() > 0x20 && std::memcmp(bytes.data(), "S98", 3) == 0) {
        // Same search for the S98 end byte, but this format counts its loop pointer from the start
        // of the file, so the offset goes in as it is.
        auto end = std::find(bytes.rbegin(), bytes.rend(), 0xFD);
        if (end == bytes.rend())
            return false;
        set(bytes, {0x18, 4}, static_cast<uint32_t>(bytes.rend() - end) - 1);
        return true;
    }
    // Not a log of either kind: the bytes are unchanged and the caller picks another damage.
    return false;
}

// The damage of file `index`: random changes, header fields at their edges, a loop of no time, or
// fields and changes together; a VGZ's content is damaged inside its packing.
Bytes damage(const CampaignSeed& seed, long index, std::mt19937& random)
{
    // A seed can consist of several files, of which this one is damaged; `at` throws if the name
    // is not among them.
    const Bytes& original = seed.files.at(seed.damaged);
    Bytes content = stored_gzip_content(original);
    bool packed = !content.empty();
    Bytes bytes = packed ? content : original;
    // Out of ten: 0 to 3 are random changes, 4 to 7 header fields, 8 the loop, 9 fields and then
    // random changes.
    int kind = static_cast<int>(random() % 10);
    if (kind < 4)
        return mutate_file(original, packed ? ".VGZ" : "", index, random);
    // loop_at_end is tried for kind 8 alone; where it finds no loop to move, the file gets field
    // damage instead.
    if (kind == 8 && !loop_at_end(bytes, random))
        kind = 4;
    if (kind != 8 && !seed.fields.empty()) {
        // One to three draws, and the same field may be drawn twice.
        int count = 1 + static_cast<int>(random() % 3);
        for (int field = 0; field < count; ++field)
            damage_field(bytes, seed.fields[random() % seed.fields.size()], random);
    }
    if (kind == 9)
        bytes = mutate(bytes, random);
    // Packed again after the damage, so that the file still unpacks and the fault reaches the
    // reader of the log inside.
    return packed ? gzip_stored(bytes) : bytes;
}

// A program that could not be started leaves these defaults, and status -1 is in no mode's
// documented list.
struct Run {
    int status = -1;  // exit status, or -1
    int signal = 0;
    bool killed = false;
    double seconds = 0;
};

Run run_render(const std::vector<std::string>& arguments, const std::string& directory, const std::string& messages,
               double timeout_seconds)
{
    // The pointers lead into `program` and `copies`, which therefore must stay alive and unchanged
    // until the spawn.
    std::vector<char*> argv;
    std::string program = built::music_render;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they are added: both output streams go to the
    // messages file, and that file is opened before the change of folder.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Runs in the song folder, so the song is given by its bare name and files that belong to it
    // lie beside it.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // With group 0 the child leads a new process group numbered like itself, so kill(-child)
    // reaches its helpers but not this campaign.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    Run run;
    auto started = Clock::now();
    pid_t child = -1;
    int failed = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return run;
    int status = 0;
    for (;;) {
        // Polled every 2 ms rather than waited for, because the timeout has to be checked in
        // between.
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (std::chrono::duration<double>(Clock::now() - started).count() > timeout_seconds) {
            kill(-child, SIGKILL);  // its decoder too
            // Waits without a limit, since SIGKILL cannot be caught or ignored, and collects the
            // ended child.
            waitpid(child, &status, 0);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The SIGKILL sent at the timeout is not noted as a signal, which keeps such a run out of the
    // crash count.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && !run.killed)
        run.signal = WTERMSIG(status);
    kill(-child, SIGKILL);  // whatever it left running in its group
    return run;
}

// A whole output: a WAV whose sizes agree with its length and that is no longer than asked; a log
// of its format whose length field agrees.
bool whole_output(const fs::path& path, int mode)
{
    Bytes bytes = read_bytes(path);
    std::string extension = path.extension();
    if (extension == ".wav") {
        if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
            return false;
        // RIFF leaves out its first 8 bytes and the data size the 44-byte header: a file of 576044
        // bytes must say 576036 and 576000.
        if (get(bytes, 4, 4) != bytes.size() - 8 || get(bytes, 40, 4) != bytes.size() - 44)
            return false;
        // Four bytes make a frame of 16-bit stereo, so 3 s at 48000 allow 144000 frames, or 576000
        // bytes after the header; one frame more is a fault.
        return mode != 1 || (bytes.size() - 44) / 4 <= static_cast<size_t>(loop_seconds) * recording_rate;
    }
    // The VGM length at offset 4 counts from the field itself, so it is the file size less 4.
    if (extension == ".vgm")
        return bytes.size() >= 0x40 && std::memcmp(bytes.data(), "Vgm ", 4) == 0 &&
               get(bytes, 4, 4) == bytes.size() - 4;
    // Checked by its signature and a size above gzip's 10-byte header and 8-byte trailer; the
    // content is not unpacked.
    if (extension == ".vgz")
        return bytes.size() > 18 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    return bytes.size() >= 0x20 && std::memcmp(bytes.data(), "S98", 3) == 0;
}

// `what` joins the faults of one run with commas, such as "slow,partial".
struct Faults {
    bool any = false;
    std::string what;
};

// Counts one run and looks at what it left in the output folder (emptied afterwards).
Faults count_run(ModeTally& tally, int mode, const Run& run, const fs::path& output_folder, const std::string& output,
                 const std::string& file)
{
    // The caller holds the campaign's lock, since `tally` is shared between the workers.
    Faults faults;
    auto fault = [&](const std::string& what) {
        faults.any = true;
        faults.what += (faults.what.empty() ? "" : ",") + what;
    };
    ++tally.runs;
    if (run.signal != 0) {
        ++tally.signals[run.signal];
        fault("signal" + std::to_string(run.signal));
    } else if (run.killed) {
        ++tally.killed;
        fault("killed");
    } else {
        // A program that never started arrives here with status -1 and counts as undocumented.
        ++tally.statuses[run.status];
        if (modes[mode].documented.count(run.status) == 0) {
            ++tally.undocumented;
            fault("status" + std::to_string(run.status));
        }
    }
    // For "wav -t" the line is 3 + 10 + 0.5 = 13.5 s. A killed run is counted here as well,
    // because it is only killed 30 s past its limit.
    if (run.seconds > modes[mode].limit_seconds + start_and_end_seconds) {
        ++tally.over_limit;
        fault("slow");
    }
    if (run.seconds > tally.longest) {
        tally.longest = run.seconds;
        tally.longest_file = file;
    }
    bool partial = false, leftover = false;
    for (const auto& entry : fs::directory_iterator(output_folder)) {
        std::string name = entry.path().filename();
        // Just one thing may remain: the expected output, whole, after status 0. Under -i the
        // expected name is empty, so any file is a fault.
        if (name == output && run.status == 0 && whole_output(entry.path(), mode))
            continue;
        if (name[0] == '.')
            leftover = true;
        else
            partial = true;
    }
    if (leftover) {
        ++tally.leftovers;
        fault("leftover");
    }
    if (partial) {
        ++tally.partial;
        fault("partial");
    }
    // Emptied because the next mode uses the same folder, and both WAV modes the same name; an old
    // file would be blamed on the wrong run.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(output_folder))
        fs::remove_all(entry.path(), ignored);
    return faults;
}

std::vector<std::string> arguments_for(int mode, const std::string& file, const std::string& output_folder,
                                       const std::string& output)
{
    std::string out = output_folder + "/" + output;
    switch (mode) {
    case 0:
        return {file, "-o", out};
    case 1:
        return {file, "-o", out, "-t", std::to_string(loop_seconds)};
    // The same arguments as for the WAV; the extension of the output name asks for a log.
    case 2:
        return {file, "-o", out};
    default:
        return {file, "-i"};
    }
}

// A file is exported to one of the three log formats, chosen by its index: file 7 gives 7 % 3 = 1,
// a .vgz.
std::string output_name(int mode, long index)
{
    const char* logs[] = {"out.vgm", "out.vgz", "out.s98"};
    if (mode == 2)
        return logs[index % 3];
    return mode == 3 ? "" : "out.wav";
}

// main fills the seeds and groups before the threads start and the workers only read them; `next`
// is atomic, and `tally` is guarded by `lock`.
struct Campaign {
    std::vector<CampaignSeed> seeds;
    std::vector<std::string> groups;
    std::map<std::string, std::vector<size_t>> seeds_of;
    long files = 0;
    unsigned seed = 1;
    std::string root;
    std::atomic<long> next{0};
    std::mutex lock;
    Tally tally;
};

// Each worker has folders and a messages file of its own, so runs side by side do not overwrite or
// judge each other's files.
void work(Campaign& campaign, int worker)
{
    fs::path folder = campaign.root + "/job" + std::to_string(worker);
    fs::path songs = folder / "song", outputs = folder / "out";
    fs::create_directories(songs);
    fs::create_directories(outputs);
    std::string messages = (folder / "messages").string();
    // The increment hands out each index once; the counter ends past `files`, as each worker draws
    // one index too many before it stops.
    for (long index; (index = campaign.next++) < campaign.files;) {
        // Groups take turns, and each full round moves on to the next seed of the group. With 5
        // groups, file 12 gets group 2 and seed choice 12 / 5 = 2, wrapped at the number of
        // choices.
        const std::string& group = campaign.groups[static_cast<size_t>(index) % campaign.groups.size()];
        // A listed group has at least one seed, so this neither adds an entry nor leads to a
        // division by zero.
        const std::vector<size_t>& choices = campaign.seeds_of[group];
        const CampaignSeed& seed =
            campaign.seeds[choices[static_cast<size_t>(index / static_cast<long>(campaign.groups.size())) %
                                   choices.size()]];
        // A generator per file, not per worker, so the number of jobs does not change the damage.
        std::mt19937 random(campaign.seed * 1000003u + static_cast<unsigned>(index));
        Bytes damaged = damage(seed, index, random);
        std::error_code ignored;
        // Files of the previous seed must go, or this song could pick up companions that are not
        // its own.
        for (const auto& entry : fs::directory_iterator(songs))
            fs::remove_all(entry.path(), ignored);
        // The whole seed is written, with the damaged bytes in place of one file.
        for (const auto& [name, bytes] : seed.files)
            write_bytes(songs / name, name == seed.damaged ? damaged : bytes);
        std::string label = group + " #" + std::to_string(index) + " " + seed.played;
        for (int mode = 0; mode < mode_count; ++mode) {
            std::string output = output_name(mode, index);
            Run run = run_render(arguments_for(mode, seed.played, outputs.string(), output), songs.string(), messages,
                                 modes[mode].limit_seconds + outside_margin_seconds);
            // Taken only after the run, so the slow part goes on in parallel; held until this
            // mode's faults are written down.
            std::lock_guard<std::mutex> held(campaign.lock);
            Faults faults = count_run(campaign.tally.modes[mode], mode, run, outputs, output, label);
            if (faults.any) {
                ++campaign.tally.faults_by_group[group];
                // File index and mode make the name, such as 17-2, so the modes of one file do not
                // overwrite each other.
                fs::path kept = campaign.root + "/kept/" + std::to_string(index) + "-" + std::to_string(mode);
                fs::create_directories(kept);
                write_bytes(kept / seed.damaged, damaged);
                // Copied now because the next run empties the messages file; a failed copy is
                // ignored and does not end the campaign.
                fs::copy_file(messages, kept / "messages", fs::copy_options::overwrite_existing, ignored);
                std::ofstream(kept / "what")
                    << label << ": " << modes[mode].name << ": " << faults.what << " in " << run.seconds << " s\n";
                std::fprintf(stderr, "fault: %s: %s: %s (%.1f s)\n", label.c_str(), modes[mode].name,
                             faults.what.c_str(), run.seconds);
            }
        }
        // The lock of the last mode was released with its loop body; std::mutex must not be locked
        // twice by one thread.
        std::lock_guard<std::mutex> held(campaign.lock);
        ++campaign.tally.files_by_group[group];
        // Tells the index reached, not a count: other workers may still be busy with lower ones.
        if ((index + 1) % 200 == 0)
            std::fprintf(stderr, "%ld files done\n", index + 1);
    }
}

// Reads the tally without the lock, so it must come after the workers have been joined.
void print_figures(const Campaign& campaign)
{
    std::printf("%-7s %6s %6s %6s %6s %6s %6s %6s %9s  %s\n", "mode", "runs", "crash", "slow", "killed", "tmp",
                "partial", "undoc", "longest", "statuses (status: runs)");
    for (int mode = 0; mode < mode_count; ++mode) {
        const ModeTally& tally = campaign.tally.modes[mode];
        long crashes = 0;
        for (const auto& [number, times] : tally.signals)
            crashes += times;
        std::string statuses;
        for (const auto& [status, times] : tally.statuses)
            statuses += std::to_string(status) + ": " + std::to_string(times) + "  ";
        for (const auto& [number, times] : tally.signals)
            statuses += std::string("signal ") + strsignal(number) + ": " + std::to_string(times) + "  ";
        std::printf("%-7s %6ld %6ld %6ld %6ld %6ld %6ld %6ld %8.2fs  %s\n", modes[mode].name, tally.runs, crashes,
                    tally.over_limit, tally.killed, tally.leftovers, tally.partial, tally.undocumented, tally.longest,
                    statuses.c_str());
    }
    for (int mode = 0; mode < mode_count; ++mode)
        std::printf("longest %-7s (limit %.0f s): %s\n", modes[mode].name, modes[mode].limit_seconds,
                    campaign.tally.modes[mode].longest_file.c_str());
    std::printf("%-8s %6s %6s\n", "format", "files", "faults");
    for (const std::string& group : campaign.groups) {
        // A group without an entry, such as one that never had a fault, is printed as 0; the
        // campaign is const here, so operator[] is not available.
        auto files = campaign.tally.files_by_group.find(group);
        auto faults = campaign.tally.faults_by_group.find(group);
        std::printf("%-8s %6ld %6ld\n", group.c_str(), files == campaign.tally.files_by_group.end() ? 0 : files->second,
                    faults == campaign.tally.faults_by_group.end() ? 0 : faults->second);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    Campaign campaign;
    campaign.files = argc > 1 ? std::atol(argv[1]) : 3600;
    int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    campaign.seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1;
    // The names begin at the fourth argument; with fewer the range is empty, and an empty set
    // means every format.
    std::set<std::string> wanted(argv + std::min(argc, 4), argv + argc);
    campaign.seeds = campaign_seeds(built::demo_music_directory);
    for (size_t index = 0; index < campaign.seeds.size(); ++index) {
        const std::string& group = campaign.seeds[index].group;
        if (!wanted.empty() && wanted.count(group) == 0)
            continue;
        // A group is listed when its first seed turns up, so `groups` holds no repeats and none
        // without seeds.
        if (campaign.seeds_of[group].empty())
            campaign.groups.push_back(group);
        campaign.seeds_of[group].push_back(index);
    }
    // Without this stop the workers would take an index modulo zero groups.
    if (campaign.groups.empty()) {
        std::fprintf(stderr, "music_render_campaign: no such format\n");
        return 2;
    }
    char pattern[] = "/tmp/music-render-campaign-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    campaign.root = pattern;
    // Cleared before the threads start, because each spawned program is given `environ` and should
    // not depend on the caller's settings.
    unsetenv("PC98_RHYTHM_ROM");
    unsetenv("PC98_DRIVES");
    std::printf("music-render campaign: %ld damaged files over %zu formats, %d jobs, seed %u; each file rendered "
                "once through, with -t %d, as a log and with -i\n",
                campaign.files, campaign.groups.size(), jobs, campaign.seed, loop_seconds);
    std::fflush(stdout);
    auto started = Clock::now();
    std::vector<std::thread> workers;
    // Passed by reference: the atomic and the mutex make a Campaign impossible to copy, and the
    // workers have to share one.
    for (int job = 0; job < jobs; ++job)
        workers.emplace_back(work, std::ref(campaign), job);
    for (std::thread& worker : workers)
        worker.join();
    print_figures(campaign);
    long faults = 0;
    for (const auto& [group, times] : campaign.tally.faults_by_group)
        faults += times;
    std::printf("faulty runs: %ld, in %.0f s\n", faults, std::chrono::duration<double>(Clock::now() - started).count());
    // The kept files lie under the root, so it is removed only when there are none to look at.
    if (faults == 0) {
        std::error_code ignored;
        fs::remove_all(campaign.root, ignored);
    } else {
        std::printf("damaged files that did it: %s/kept\n", campaign.root.c_str());
    }
    return faults == 0 ? 0 : 1;
}
