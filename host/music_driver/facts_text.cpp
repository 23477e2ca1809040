/*
 * Lays out a song's facts as "name: value" lines and converts such text to the locale's character
 * set. facts_text fixes the order of the lines, and add_line drops those without a value.
 * utf8_for_locale works on the finished text, and hands it back unchanged when no conversion is
 * needed or available.
 */
#include "host/music_driver/facts_text.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// Skipping empty values here lets facts_text pass optional facts without testing them.
void add_line(std::string& text, const char* name, const std::string& value)
{
    if (!value.empty())
        text += std::string(name) + ": " + value + "\n";
}

std::string seconds_text(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string companion_text(const CompanionFile& file)
{
    // A recorded problem takes precedence over the path where the file was found.
    std::string text = file.role + " " + file.name + ": ";
    if (!file.problem.empty())
        return text + file.problem;
    return text + "found at " + file.found_path;
}

}  // namespace

std::string facts_text(const SongFacts& facts)
{
    std::string text;
    add_line(text, "format", facts.format);
    add_line(text, "board", facts.board);
    for (const std::string& chip : facts.chips)
        add_line(text, "chip", chip);
    add_line(text, "parts", joined(facts.parts));
    add_line(text, "title", facts.title);
    add_line(text, "composer", facts.composer);
    add_line(text, "arranger", facts.arranger);
    for (const std::string& memo : facts.memos)
        add_line(text, "memo", memo);
    for (const CompanionFile& file : facts.companions)
        add_line(text, "companion", companion_text(file));
    add_line(text, "drums", facts.drums);
    // The length line is always present, with "not known" in place of a missing value, while a
    // song without a loop simply has no loop line.
    add_line(text, "length", facts.length_seconds ? seconds_text(*facts.length_seconds) : "not known");
    if (facts.loop_seconds)
        add_line(text, "loop", seconds_text(*facts.loop_seconds));
    for (const std::string& note : facts.notes)
        add_line(text, "note", note);
    return text;
}

std::string utf8_for_locale(const std::string& text)
{
    // A program starts in the C locale; without this call nl_langinfo would not report the user's
    // character set.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    // "ANSI_X3.4-1968" is glibc's name for the ASCII set of the plain C locale.
    bool plain = std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || *codeset == '\0';
    if (plain || strcasecmp(codeset, "UTF-8") == 0)
        return text;
    iconv_t converter = iconv_open(codeset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string result;
    char* input = const_cast<char*>(text.data());
    size_t input_left = text.size();
    while (input_left > 0) {
        char buffer[512];
        char* output = buffer;
        size_t output_left = sizeof buffer;
        size_t done = iconv(converter, &input, &input_left, &output, &output_left);
        result.append(buffer, static_cast<size_t>(output - buffer));
        // E2BIG only says that the buffer is full: iconv has already moved the input on, and the
        // next round continues with an empty buffer.
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            result.push_back('?');  // a character the locale's set does not hold: its bytes go
            // At least one byte is dropped, so the loop always advances. Continuation bytes
            // (binary 10xxxxxx) follow it: "é", C3 A9, loses both bytes and leaves a single "?".
            do {
                ++input;
                --input_left;
            } while (input_left > 0 && (static_cast<unsigned char>(*input) & 0xC0) == 0x80);
        }
    }
    iconv_close(converter);
    return result;
}
