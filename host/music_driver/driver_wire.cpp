/*
 * Turns requests, replies, decoder jobs and decoder statuses into single lines of blank-separated
 * words and back. Writers go through line_of_words, which escapes what would break the splitting,
 * and readers through words_of_line, which undoes it. Commands are then interpreted by
 * read_driver_words, so a line obeys the same grammar as a run's own arguments. The install
 * arguments stay a list of separate words and need no escaping. Readers check what they get: a
 * malformed message ends as an empty optional, bad_option or a song that cannot be played.
 */
#include "host/music_driver/driver_wire.h"

#include <cerrno>
#include <cstdlib>

#include "machine/base/hex_digits.h"

namespace {

constexpr char escape_mark = '%';

bool needs_escape(char character)
{
    // The mark itself has to be escaped too: a file named "a%20b" would otherwise come back as "a
    // b".
    return character == ' ' || character == '\n' || character == escape_mark;
}

std::string escaped(const std::string& word)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char character : word) {
        if (!needs_escape(character)) {
            out.push_back(character);
            continue;
        }
        auto byte = static_cast<unsigned char>(character);
        // High digit first: a blank, 0x20, becomes "%20".
        out += {escape_mark, digits[byte >> 4], digits[byte & 0x0F]};
    }
    return out;
}

std::string unescaped(const std::string& word)
{
    std::string out;
    for (size_t index = 0; index < word.size(); ++index) {
        // Both digits must lie inside the word; -1 stands for a missing one. A mark without two
        // hex digits after it is kept as it is, so "100%" reads back as "100%".
        int high = index + 2 < word.size() ? hex_digit_value(word[index + 1]) : -1;
        int low = index + 2 < word.size() ? hex_digit_value(word[index + 2]) : -1;
        if (word[index] == escape_mark && high >= 0 && low >= 0) {
            out.push_back(static_cast<char>(high << 4 | low));
            index += 2;
        } else {
            out.push_back(word[index]);
        }
    }
    return out;
}

// A whole decimal number of the type's range; empty when the word is not one.
std::optional<unsigned long long> whole_number(const std::string& word)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits. The digits-only test also
    // refuses the signs and leading blanks that strtoull would accept, such as "-1", which it
    // would wrap to a huge number.
    if (word.empty() || word.size() > 20 || word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull reports overflow through errno and does not clear it on success, so an older error
    // would look like one here. 99999999999999999999 passes the length test and is caught this
    // way.
    errno = 0;
    unsigned long long value = std::strtoull(word.c_str(), nullptr, 10);
    if (errno != 0)
        return std::nullopt;
    return value;
}

// The word that names the file at `host_path` to read_driver_words: a path it would take for an
// option word ("/SONG" in the root directory, "-song" in this one) is named another way.
std::string path_word(const std::string& host_path)
{
    // Asking the reader itself keeps this in step with whatever it takes for an option.
    DriverCommand read = read_driver_words({host_path});
    if (read.action == DriverAction::play)
        return host_path;
    // Both forms still name the same file: "/SONG" becomes "/./SONG" and "-song" becomes
    // "./-song".
    return host_path[0] == '/' ? "/." + host_path : "./" + host_path;
}

// The path comes first and the number, when there is one, second; play_request_line and
// decoder_request_line share this order.
std::vector<std::string> song_words(const std::string& host_path, const std::string& number_text)
{
    std::vector<std::string> words = {path_word(host_path)};
    if (!number_text.empty())
        words.push_back(number_text);
    return words;
}

}  // namespace

std::string line_of_words(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        // Words are parted by one blank. An empty word writes no characters of its own, and
        // words_of_line drops it.
        if (!line.empty())
            line.push_back(' ');
        line += escaped(word);
    }
    return line;
}

std::vector<std::string> words_of_line(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    // The last word sets end to the line's size and start one past it, which ends the loop. Runs
    // of blanks give no words, and an empty line gives an empty list.
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start)
            words.push_back(unescaped(line.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

std::vector<std::string> install_arguments(const DriverRow& row, const DriverSettings& settings,
                                           const OwnerIdentity& owner)
{
    // read_install_arguments depends on this order: row name, process id, start time, then the
    // settings words.
    std::vector<std::string> arguments = {row.executable, std::to_string(owner.pid), std::to_string(owner.start_time)};
    for (std::string& word : settings_words(settings))
        arguments.push_back(std::move(word));
    return arguments;
}

std::optional<InstallSettings> read_install_arguments(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 3)
        return std::nullopt;
    InstallSettings install;
    install.row = driver_row_for(arguments[0].c_str());
    std::optional<unsigned long long> pid = whole_number(arguments[1]);
    std::optional<unsigned long long> start_time = whole_number(arguments[2]);
    if (install.row == nullptr || !pid || !start_time)
        return std::nullopt;
    install.owner.pid = static_cast<pid_t>(*pid);
    install.owner.start_time = *start_time;
    // The size check above guarantees the three fixed elements, so begin() + 3 is at most end().
    // The remaining words must read as a plain install; a song or another action among them
    // refuses the whole list.
    DriverCommand command = read_driver_words({arguments.begin() + 3, arguments.end()});
    if (command.action != DriverAction::install)
        return std::nullopt;
    install.settings = command.settings;
    return install;
}

std::string fade_request_line()
{
    return line_of_words({action_word(DriverAction::fade)});
}

std::string stop_request_line()
{
    return line_of_words({action_word(DriverAction::stop)});
}

std::string play_request_line(const std::string& host_path, const std::string& number_text)
{
    return line_of_words(song_words(host_path, number_text));
}

DriverCommand read_request_line(const std::string& line)
{
    DriverCommand command = read_driver_words(words_of_line(line));
    // Only these three actions may reach the resident part by request. Words that read as anything
    // else, an install for instance, are turned into bad_option.
    switch (command.action) {
    case DriverAction::fade:
    case DriverAction::stop:
    case DriverAction::play:
        return command;
    default:
        break;
    }
    command.action = DriverAction::bad_option;
    return command;
}

std::string reply_line(const DriverReply& reply)
{
    std::vector<std::string> words = {std::to_string(reply.code)};
    words.insert(words.end(), reply.notices.begin(), reply.notices.end());
    return line_of_words(words);
}

std::optional<DriverReply> read_reply_line(const std::string& line)
{
    std::vector<std::string> words = words_of_line(line);
    if (words.empty())
        return std::nullopt;
    std::optional<unsigned long long> code = whole_number(words[0]);
    // Codes are limited to 0 to 255, the range of a process exit status.
    if (!code || *code > 255)
        return std::nullopt;
    return DriverReply{static_cast<int>(*code), {words.begin() + 1, words.end()}};
}

std::string decoder_request_line(const SongRequest& request)
{
    // Only the three settings that a SongRequest carries are filled in; the others keep their
    // defaults.
    DriverSettings settings;
    settings.loop = request.loop;
    settings.interpolation_taps = request.interpolation_taps;
    settings.board = request.board;
    std::vector<std::string> words = settings_words(settings);
    // Without a given number no word is written, so the reader finds an empty number_text and
    // number_given is false again on its side.
    std::string number_text = request.number_given ? std::to_string(request.music_number) : "";
    for (std::string& word : song_words(request.host_path, number_text))
        words.push_back(std::move(word));
    return line_of_words(words);
}

SongRequest song_request_for(const DriverCommand& play, const DriverSettings& settings)
{
    SongRequest request;
    request.host_path = play.file_name;
    request.number_given = !play.number_text.empty();
    request.music_number = music_number_of(play.number_text);
    request.loop = settings.loop;
    request.interpolation_taps = settings.interpolation_taps;
    request.board = settings.board;
    return request;
}

std::optional<SongRequest> read_decoder_request_line(const std::string& line)
{
    DriverCommand command = read_driver_words(words_of_line(line));
    if (command.action != DriverAction::play)
        return std::nullopt;
    // The settings come from the same line as the song, so the request needs nothing else to be
    // complete.
    return song_request_for(command, command.settings);
}

std::string decoder_status_message(SongOpenResult result, const std::vector<std::string>& notices)
{
    std::string message = line_of_words({std::to_string(static_cast<int>(result))});
    for (const std::string& notice : notices) {
        std::string word = " " + escaped(notice);
        // The extra 1 is for the closing line feed: at 4000 bytes a 95-byte word still fits, a
        // 96-byte one does not. The first notice that does not fit ends the list, even if a later
        // one is shorter.
        if (message.size() + word.size() + 1 > longest_decoder_status)
            break;
        message += word;
    }
    return message + "\n";
}

DecoderStatus read_decoder_status(const std::string& message)
{
    DecoderStatus status;
    // A missing line feed means the message was cut off, and the default status, not_playable,
    // stands.
    if (message.empty() || message.back() != '\n')
        return status;
    std::vector<std::string> words = words_of_line(message.substr(0, message.size() - 1));
    std::optional<unsigned long long> code = words.empty() ? std::nullopt : whole_number(words[0]);
    // not_enough_memory is taken as the highest result value; a result numbered above it would be
    // refused here.
    if (!code || *code > static_cast<unsigned long long>(SongOpenResult::not_enough_memory))
        return status;
    status.result = static_cast<SongOpenResult>(*code);
    status.notices.assign(words.begin() + 1, words.end());
    return status;
}
