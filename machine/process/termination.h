// The DOS termination word of an ended host process.
#pragma once

inline constexpr int termination_normal = 0;
inline constexpr int termination_break = 1;
inline constexpr int termination_critical_error = 2;
inline constexpr int termination_resident = 3;

// Exit code in the low byte, the type in the high byte: SIGINT is the break key, any other
// fatal signal a critical error, a normal end that left a registered block behind "resident".
int termination_word(int wait_status, bool stayed_resident);
