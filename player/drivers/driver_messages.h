// The texts start-up prints when the companion program or the driver fails.
#pragma once

inline constexpr int helper_exit_message_count = 4;
extern const char* const helper_exit_messages[helper_exit_message_count];

extern const char driver_not_found_message[];
extern const char driver_not_resident_message[];
extern const char forced_end_message[];
extern const char helper_not_configured_message[];
extern const char helper_path_too_long_message[];
