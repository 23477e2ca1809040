// The command tail DOS gives a started program, and the words a DOS C run-time makes of it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program segment prefix holds a length byte, at most 126 characters and a CR.
inline constexpr std::size_t command_tail_capacity = 126;

// The arguments after element 0 joined by single blanks; nullopt when that is longer than
// DOS allows (the run-time then refuses the start, as its spawn does with E2BIG).
std::optional<std::string> command_tail_of(const char* const arguments[]);
// The words of a tail: blanks and tabs separate them; a double quote opens or closes a part in
// which they do not, and is dropped; \" is a quote itself. A double-byte character is never split.
std::vector<std::string> command_tail_words(std::string_view tail);
