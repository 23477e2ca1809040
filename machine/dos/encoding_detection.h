// Telling a UTF-8 text from a Shift-JIS one, and UTF-8 spelled in Shift-JIS.
#pragma once
#include <string>
#include <string_view>

#include "machine/dos/text_encoding.h"

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

bool is_valid_utf8(std::string_view text);
bool is_valid_shift_jis(std::string_view text);
// `bytes` is a whole file; its text is what comes before the first Ctrl-Z. UTF-8: a text that starts
// with the byte-order mark, or valid UTF-8 beyond ASCII that holds kana or kanji (three-byte
// sequences) or is not valid Shift-JIS.
DosTextEncoding detect_text_encoding(std::string_view bytes);
// A character that Shift-JIS cannot spell, and a byte that is no UTF-8, become "〓".
std::string utf8_as_shift_jis(std::string_view utf8);
