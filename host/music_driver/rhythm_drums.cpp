#include "host/music_driver/rhythm_drums.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "machine/system/setting_names.h"

namespace {

constexpr std::array<const char*, 6> drum_names = {"bass drum", "snare", "top cymbal", "hi-hat", "tom", "rim shot"};

namespace fs = std::filesystem;

bool same_name_any_case(const std::string& one, const char* other)
{
    size_t index = 0;
    for (; index < one.size() && other[index] != '\0'; ++index)
        if (std::toupper(static_cast<unsigned char>(one[index])) !=
            std::toupper(static_cast<unsigned char>(other[index])))
            return false;
    return index == one.size() && other[index] == '\0';
}

// The folder's files bearing the drums' names, by drum; empty where there is none.
std::array<std::string, 6> drum_files_in(const fs::path& folder)
{
    std::array<std::string, 6> found;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return found;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        for (size_t drum = 0; drum < drum_sample_names.size(); ++drum)
            if (found[drum].empty() && same_name_any_case(name, drum_sample_names[drum]) &&
                entry.is_regular_file(error))
                found[drum] = entry.path().string();
    }
    return found;
}

bool holds_any(const std::array<std::string, 6>& files)
{
    for (const std::string& file : files)
        if (!file.empty())
            return true;
    return false;
}

// The names of the drums `wanted` picks, joined: "the tom and rim shot".
template <typename Wanted> std::string drum_list(Wanted wanted)
{
    std::vector<const char*> names;
    for (size_t drum = 0; drum < drum_names.size(); ++drum)
        if (wanted(drum))
            names.push_back(drum_names[drum]);
    std::string list;
    for (size_t index = 0; index < names.size(); ++index) {
        if (index > 0)
            list += index + 1 == names.size() ? " and " : ", ";
        list += names[index];
    }
    return list;
}

RhythmDrums samples_from(const fs::path& folder, const std::array<std::string, 6>& files)
{
    RhythmDrums drums;
    drums.source = RhythmDrumSource::samples;
    drums.path = folder.string();
    std::string problems;
    for (size_t drum = 0; drum < files.size(); ++drum) {
        DrumWav& sample = drums.samples[drum];
        sample = files[drum].empty() ? DrumWav{{}, 0, "missing"} : read_drum_wav(files[drum]);
        if (sample.problem.empty())
            continue;
        if (!problems.empty())
            problems += ", ";
        problems += std::string(drum_sample_names[drum]) + " " +
                    (sample.problem == "missing" ? std::string("is missing") : "is " + sample.problem);
    }
    if (problems.empty())
        return drums;
    bool none = drum_list([&](size_t drum) { return drums.samples[drum].problem.empty(); }).empty();
    if (none)
        drums.source = RhythmDrumSource::our_own;
    drums.notice = "drum samples in " + drums.path + ": " + problems + "; our own drums play" +
                   (none ? std::string()
                         : " for the " + drum_list([&](size_t drum) { return !drums.samples[drum].problem.empty(); }));
    return drums;
}

RhythmDrums rom_dump_from(const std::string& path)
{
    RhythmDrums drums;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        // One byte more than the ROM is enough to tell a wrong size.
        bytes.resize(opn::rhythm_rom_bytes + 1);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
        drums.notice = "cannot read the rhythm ROM " + path + "; our own drums play";
        return drums;
    }
    if (bytes.size() != opn::rhythm_rom_bytes) {
        drums.notice = "the rhythm ROM " + path + " is not 8192 bytes; our own drums play";
        return drums;
    }
    drums.source = RhythmDrumSource::rom_dump;
    drums.path = path;
    drums.rom = std::move(bytes);
    return drums;
}

// The folder the running program is in: the driver's programs lie together.
fs::path program_folder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

}  // namespace

RhythmDrums find_rhythm_drums(const std::string& song_path)
{
    const char* setting = std::getenv(setting_name::rhythm_rom);
    if (setting != nullptr && *setting != '\0') {
        std::error_code error;
        if (!fs::is_directory(setting, error))
            return rom_dump_from(setting);
        std::array<std::string, 6> files = drum_files_in(setting);
        if (holds_any(files))
            return samples_from(setting, files);
        RhythmDrums drums;
        drums.notice = std::string("the folder ") + setting + " holds none of the drum samples (" +
                       drum_sample_names.front() + " ...); our own drums play";
        return drums;
    }
    fs::path song_folder = fs::path(song_path).parent_path();
    for (const fs::path& folder : {song_folder.empty() ? fs::path(".") : song_folder, program_folder()}) {
        if (folder.empty())
            continue;
        std::array<std::string, 6> files = drum_files_in(folder);
        if (holds_any(files))
            return samples_from(folder, files);
    }
    return {};
}

void load_rhythm_drums(opn::Chip& chip, const RhythmDrums& drums)
{
    if (drums.source == RhythmDrumSource::rom_dump)
        chip.load_rhythm_rom(drums.rom);
    if (drums.source != RhythmDrumSource::samples)
        return;
    for (size_t drum = 0; drum < drums.samples.size(); ++drum)
        if (drums.samples[drum].problem.empty())
            chip.load_rhythm_recording(static_cast<int>(drum), drums.samples[drum].samples, drums.samples[drum].rate);
}

std::string rhythm_drums_in_use(const RhythmDrums& drums)
{
    switch (drums.source) {
    case RhythmDrumSource::rom_dump:
        return "the rhythm ROM dump " + drums.path;
    case RhythmDrumSource::samples: {
        std::string ours = drum_list([&](size_t drum) { return !drums.samples[drum].problem.empty(); });
        return "the drum samples in " + drums.path + (ours.empty() ? "" : ", our own " + ours);
    }
    case RhythmDrumSource::our_own:
        break;
    }
    return "our own drums";
}

void add_rhythm_drums(const std::string& song_path, SongFacts& facts)
{
    RhythmDrums drums = find_rhythm_drums(song_path);
    facts.drums = rhythm_drums_in_use(drums);
    if (!drums.notice.empty())
        facts.notes.push_back(drums.notice);
}
