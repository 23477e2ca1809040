// The song is read and walked in a contained child, which writes the log under the pending
// output's temporary name; the parent gives it its name once the child says it is whole.
#include "host/music_driver/log_render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "host/music_driver/contained_work.h"
#include "host/music_driver/driver_results.h"
#include "host/music_driver/pending_output.h"
#include "host/music_driver/song_writes.h"

namespace {

// Far more than walking the longest log takes; a child still at it has hung.
constexpr double export_seconds = 120.0;

const char* kind_name(LogKind kind)
{
    switch (kind) {
    case LogKind::vgm:
        return "VGM";
    case LogKind::vgz:
        return "VGZ";
    case LogKind::s98:
        return "S98";
    }
    return "";
}

// Hands `status` back so that a caller can report and return in one statement. The child passes
// its own message stream; the parent uses stderr.
int fail(const RenderCommand& command, int status, const std::string& why, std::FILE* messages = stderr)
{
    std::fprintf(messages, "music-render: %s: %s\n", command.input.c_str(), why.c_str());
    return status;
}

// `claimed` tells a song that was recognised but cannot be opened from a file that is no FM song
// at all, which gets the longer explanation.
const char* open_failure(SongOpenResult result, bool claimed)
{
    switch (result) {
    case SongOpenResult::number_out_of_range:
        return "music number out of range";
    case SongOpenResult::not_enough_memory:
        return "not enough memory (the song is too large to play)";
    default:
        break;
    }
    return claimed ? "not a playable file"
                   : "not an FM song: only S98 and VGM/VGZ songs for the YM2203 or YM2608 have a register log to write";
}

bool write_all(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so a full disk can show itself there. It
    // is called first in the expression so that the file is closed after a short write too.
    return std::fclose(file) == 0 && written;
}

// The child's part: the whole export into `temporary`, the summary line to `text`.
int export_into(const RenderCommand& command, SongRequest request, LogKind kind, const std::string& temporary, int text,
                std::FILE* messages)
{
    auto started = std::chrono::steady_clock::now();
    std::string bytes;
    SongOpenResult read = read_song_bytes(request.host_path, bytes);
    // No format has been looked at yet, so `claimed` is given as true to get the plain message.
    if (read != SongOpenResult::ok)
        return fail(command, result_for_song(read), open_failure(read, true), messages);
    // `request` is the child's own copy, so the caller's request keeps its setting.
    request.loop = true;  // the loop point shows itself where the song comes back to it
    OpenedWrites opened = open_timed_writes(bytes, request);
    if (opened.result != SongOpenResult::ok)
        return fail(command, result_for_song(opened.result), open_failure(opened.result, opened.claimed), messages);
    std::string title = opened.writes->layout().title;
    LogExport log = export_log(*opened.writes, kind, title);
    if (log.result == LogExport::Result::too_large)
        return fail(command, result_not_enough_memory, "not enough memory (its log would be above 64 MB)", messages);
    for (const std::string& note : log.notes) {
        // The export gave up, so a note is the reason and ends the run. With a written log the
        // notes are only remarks on what it leaves out.
        if (log.result == LogExport::Result::cannot_express)
            return fail(command, status_output_failed,
                        std::string("cannot be written as ") + kind_name(kind) + ": " + note, messages);
        // Used just to print the remark; the returned status is dropped on purpose.
        fail(command, result_success, note, messages);
    }
    if (!write_all(temporary, log.bytes)) {
        // Names the output the user asked for, not the temporary file that could not be written.
        std::fprintf(messages, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char loop[64] = "";
    if (log.loop_seconds)
        std::snprintf(loop, sizeof loop, ", looping from %.3f s", *log.loop_seconds);
    char line[512];
    int length = std::snprintf(line, sizeof line, "%s: %s register log of %.3f s%s%s, written in %.3f s\n",
                               command.output.c_str(), kind_name(kind), log.seconds, loop,
                               log.cut ? " (cut at a day)" : "", taken);
    // snprintf returns the length it wanted, which may exceed the buffer, or a negative number on
    // error. A wanted length of 600 is cut to the 511 characters that `line` holds, and -1 becomes
    // 0.
    ssize_t sent = ::write(text, line,
                           static_cast<size_t>(std::max(0, std::min(length, static_cast<int>(sizeof line) - 1))));
    (void)sent;
    return result_success;
}

}  // namespace

int render_log(const RenderCommand& command, const SongRequest& request, LogKind kind)
{
    PendingOutput output;
    // Made before the child starts, so an output that cannot be created is reported before any
    // time goes into the song.
    if (!output.create(command.output)) {
        std::fprintf(stderr, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    std::string temporary = output.temporary_path();
    ContainedResult result = run_contained(
        [&](int text, std::FILE* messages) { return export_into(command, request, kind, temporary, text, messages); },
        export_seconds);
    // The child ended without an answer, for instance because it ran past `export_seconds`; this
    // is put down to the song.
    if (!result.finished)
        return fail(command, result_not_playable, "not a playable file");
    // The child has already printed its reason. Returning before commit() keeps an incomplete log
    // from getting the output's name.
    if (result.status != result_success)
        return result.status;
    if (!output.commit()) {
        std::fprintf(stderr, "music-render: cannot write %s\n", command.output.c_str());
        return status_output_failed;
    }
    // The child's summary is held back until the log has its final name, so a line on stdout means
    // the file is in place.
    std::fputs(result.text.c_str(), stdout);
    return result_success;
}
