// The music driver's wire: what its runs, its resident part and its decoder processes say to one
// another. Every message is the driver's own argument words (the ones a run is given, read by
// read_driver_command) or a reply to one, written and read here alone, so each command has one
// spelling and each side reads what the other wrote.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/music_driver/driver_command.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/owner_watch.h"
#include "host/music_driver/song_decoder.h"

// One line of words, without its line feed: blanks, line feeds and percent signs inside a word
// are written as %20, %0A and %25, so a word may hold a path with blanks or a notice.
std::string line_of_words(const std::vector<std::string>& words);
std::vector<std::string> words_of_line(const std::string& line);

// The install run starts the resident program with these arguments (element 0 the row's name, so
// the process list shows which driver is resident); the resident program reads them back.
std::vector<std::string> install_arguments(const DriverRow& row, const DriverSettings& settings,
                                           const OwnerIdentity& owner);
struct InstallSettings {
    const DriverRow* row = nullptr;
    DriverSettings settings;
    OwnerIdentity owner;
};
std::optional<InstallSettings> read_install_arguments(const std::vector<std::string>& arguments);

// A run's request to the resident part: fade, stop, or play the song at `host_path` (the run has
// found it) with the music number as the run was given it (empty when none).
std::string fade_request_line();
std::string stop_request_line();
std::string play_request_line(const std::string& host_path, const std::string& number_text);
// The request as the resident part reads it: fade, stop, play (file_name the host path) or
// bad_option.
DriverCommand read_request_line(const std::string& line);

// The resident part's answer to a run: a result code and, for a play, the song's notices.
struct DriverReply {
    int code = 0;
    std::vector<std::string> notices;
    bool operator==(const DriverReply&) const = default;
};
std::string reply_line(const DriverReply& reply);
// Empty when the line holds no code.
std::optional<DriverReply> read_reply_line(const std::string& line);

// The song a play request asks for, played with `settings`.
SongRequest song_request_for(const DriverCommand& play, const DriverSettings& settings);

// The resident part hands a decoder process its song in one line.
std::string decoder_request_line(const SongRequest& request);
std::optional<SongRequest> read_decoder_request_line(const std::string& line);

// The decoder says once how its song opened, with the song's notices, in one message short enough
// for one write to a pipe (notices beyond that are left out); a line feed ends it.
std::string decoder_status_message(SongOpenResult result, const std::vector<std::string>& notices);
struct DecoderStatus {
    SongOpenResult result = SongOpenResult::not_playable;
    std::vector<std::string> notices;
};
// Anything but a whole message of a known result reads as a song that cannot be played.
DecoderStatus read_decoder_status(const std::string& message);
// The longest status message, within what a pipe takes in one piece.
constexpr size_t longest_decoder_status = 4096;
