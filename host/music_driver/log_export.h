// A song's timed writes written out as a register log: one pass, and the loop point when the
// song loops, so the log loops as the song does.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/register_logs/timed_writes.h"

enum class LogKind { vgm, vgz, s98 };

// The log an output name asks for, by its extension (any letter case); none for another name.
std::optional<LogKind> log_kind_for(const std::string& output_path);

struct LogExport {
    enum class Result { written, too_large, cannot_express };
    Result result = Result::written;
    std::vector<uint8_t> bytes;
    double seconds = 0;                  // the pass
    std::optional<double> loop_seconds;  // where its loop starts
    bool cut = false;                    // longer than a log is written for: cut there
    std::vector<std::string> notes;      // what of the song the log cannot hold, or why it cannot be written
};

// The longest pass written: VGM's sample counts hold a little more than a day.
constexpr double longest_export_seconds = 24 * 3600.0;

// Writes `writes` (made to loop) as a log of `kind`, at most largest_song_bytes (too_large beyond).
LogExport export_log(register_logs::TimedWrites& writes, LogKind kind, const std::string& title);
