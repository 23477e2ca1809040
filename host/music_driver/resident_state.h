// Everything the resident part holds while it lives.
#pragma once
#include <memory>
#include <string>

#include "host/music_driver/control_server.h"
#include "host/music_driver/driver_command.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/owner_watch.h"
#include "host/music_driver/playback.h"

// A play request whose decoder has not yet said whether the song opened.
struct PendingPlay {
    int caller = -1;
    std::unique_ptr<PlayingSong> song;
    double deadline = 0;
};

struct ResidentDriver {
    const DriverRow* row = nullptr;
    DriverSettings settings;
    OwnerIdentity owner;
    std::string socket_path;
    std::string program_directory;  // where the decoder program is
    int ending_signals = -1;
    ControlServer server;
    Playback playback;
    PendingPlay pending;        // its song is empty when none
    DecoderProcess spare;       // started ahead while a next song is likely, waiting for it
    double close_deadline = 0;  // nothing plays: the device closes then, once its last sound is heard
};

// Seconds a decoder has to open its song; a hang is answered as a file it cannot play, well
// before the play run itself gives up.
constexpr double open_time_seconds = 3.0;

// Carries out the complete requests in their order; a play waits for its decoder's answer.
void carry_out_requests(ResidentDriver& driver);
// The pending decoder answered (or ended, or ran out of time).
void settle_pending_play(ResidentDriver& driver, bool status_ready);
// Ends the decoders of songs that are over; once nothing plays, the device is to close when
// its last sound has been heard.
void end_finished_songs(ResidentDriver& driver);
// Closes the device when its close deadline has come.
void close_device_once_heard(ResidentDriver& driver);
// A running song's decoder status pipe showed its end.
void note_decoder_exit(ResidentDriver& driver, int status);
// Starts the decoder that waits for the next song when one is likely soon (nothing plays, or the
// song fades: the player fades or stops before it starts another), unless one waits already.
// While a song simply plays, no second decoder holds memory.
void start_spare_decoder(ResidentDriver& driver);
// Stops everything at the end of the resident part.
void end_all_songs(ResidentDriver& driver);
