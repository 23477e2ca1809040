// The song is read and described in a contained child (its libraries read damaged files too);
// the parent prints what it found.
#include "host/music_driver/facts_render.h"

#include <cstdio>
#include <unistd.h>

#include "host/music_driver/contained_work.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/facts_text.h"
#include "host/music_driver/song_description.h"

namespace {

// Far more than describing any song takes; a child still at it has hung.
constexpr double describe_seconds = 30.0;

// Called only for a song that did not open; the default wording covers not_playable.
const char* failure(SongOpenResult result)
{
    switch (result) {
    case SongOpenResult::number_out_of_range:
        return "music number out of range";
    case SongOpenResult::not_enough_memory:
        return "not enough memory (the song is too large to play)";
    default:
        return "not a playable file";
    }
}

// Work for the contained run: the facts go to the descriptor `text`, failures go to `messages`,
// and the return value is the status that print_song_facts passes on.
int describe_into(const RenderCommand& command, const SongRequest& request, int text, std::FILE* messages)
{
    DescribedSong described = describe_song(request);
    if (described.result != SongOpenResult::ok) {
        std::fprintf(messages, "music-render: %s: %s\n", command.input.c_str(), failure(described.result));
        return result_for_song(described.result);
    }
    std::string lines = facts_text(described.facts);
    // write may take only part of the text, so the loop goes on from where it stopped. An error
    // gives a failing status, and the parent then prints none of the partial text.
    for (size_t done = 0; done < lines.size();) {
        ssize_t sent = ::write(text, lines.data() + done, lines.size() - done);
        if (sent <= 0)
            return result_not_playable;
        done += static_cast<size_t>(sent);
    }
    return result_success;
}

}  // namespace

int print_song_facts(const RenderCommand& command, const SongRequest& request)
{
    ContainedResult result = run_contained(
        [&](int text, std::FILE* messages) { return describe_into(command, request, text, messages); },
        describe_seconds);
    // A child that did not finish has no usable status, so the parent names the failure itself.
    if (!result.finished) {
        std::fprintf(stderr, "music-render: %s: not a playable file\n", command.input.c_str());
        return result_not_playable;
    }
    // The text is UTF-8 up to here and is converted once, just before printing.
    if (result.status == result_success)
        std::fputs(utf8_for_locale(result.text).c_str(), stdout);
    return result.status;
}
