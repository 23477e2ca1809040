// The exit statuses of the tool.
#pragma once

inline constexpr int status_written = 0;
inline constexpr int status_usage = 1;
inline constexpr int status_no_playlist = 2;
inline constexpr int status_no_files_section = 3;
inline constexpr int status_declined = 4;
inline constexpr int status_write_failed = 255;
