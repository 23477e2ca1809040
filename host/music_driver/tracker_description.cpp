// The facts of a tracker module, from libopenmpt: its kind, channels, names, message and length.
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "host/music_driver/song_description.h"

namespace {

// The lines of a module's message, blank ones left out.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

}  // namespace

DescribedSong describe_tracker_module(const std::string& bytes, const SongRequest& request)
{
    DescribedSong described;
    int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                           reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (probe != openmpt::probe_file_header_result_success)
        return described;
    described.claimed = true;
    try {
        std::ostringstream discarded_log;
        openmpt::module module(bytes.data(), bytes.size(), discarded_log);
        int subsongs = module.get_num_subsongs();
        int index = track_index_for(request, subsongs);
        if (index < 0) {
            described.result = no_track_result(request);
            return described;
        }
        module.select_subsong(index);
        SongFacts& facts = described.facts;
        facts.format = module.get_metadata("type_long") + " module";
        facts.parts.push_back(std::to_string(module.get_num_channels()) + " channels");
        facts.title = module.get_metadata("title");
        facts.composer = module.get_metadata("artist");
        facts.memos = lines_of(module.get_metadata("message"));
        std::string tracker = module.get_metadata("tracker");
        if (!tracker.empty())
            facts.notes.push_back("made with " + tracker);
        if (subsongs > 1)
            facts.notes.push_back(std::to_string(subsongs) + " subsongs (music numbers 1-" + std::to_string(subsongs) +
                                  ")");
        facts.length_seconds = module.get_duration_seconds();
        described.result = SongOpenResult::ok;
    } catch (const openmpt::exception&) {
        described.result = SongOpenResult::not_playable;
    }
    return described;
}
