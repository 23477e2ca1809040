// One song's decoder, run as a process of its own so that nothing it does to itself (a crash,
// an assertion, an endless loop, memory without end) can reach the resident driver.
#pragma once
#include <string>
#include <sys/types.h>

#include "host/music_driver/decoded_ring.h"
#include "host/music_driver/song_decoder.h"

// The program that decodes; it lives beside the resident program.
constexpr const char* decoder_program_name = "music-driver-decoder";

// Descriptors the decoder finds open: its status pipe, the ring's memory, its wake-up counter and
// the pipe its song request comes through.
constexpr int decoder_status_descriptor = 3;
constexpr int decoder_ring_descriptor = 4;
constexpr int decoder_wake_descriptor = 5;
constexpr int decoder_request_descriptor = 6;
constexpr int decoder_argument_count = 2;

// Frames the decoder renders at a time.
constexpr int decode_piece_frames = 4096;

struct DecoderProcess {
    pid_t pid = -1;
    int status = -1;   // read end of the status pipe: one result byte, then end of file at its exit
    int wake = -1;     // eventfd that wakes a decoder sleeping for room
    int request = -1;  // write end of the request pipe; -1 once the request is sent
    DecodedRing* ring = nullptr;
};

// The folder of the running program, where the decoder program lives beside it.
std::string own_program_directory();
// Starts a decoder, `resident_directory` holding the decoder program. It readies itself (its
// libraries' tables take longer than opening most songs) and waits for its song, so one started
// ahead lets the next song start at once. False when it cannot be started.
bool start_decoder(const char* resident_directory, DecoderProcess& decoder);
// Hands the waiting decoder its song; false when it is no longer there to take it.
bool send_song_request(DecoderProcess& decoder, const SongRequest& request);
// Ends the decoder (if it still runs), waits for it and frees its ring and descriptors.
void end_decoder(DecoderProcess& decoder);
// Reaps a decoder that has exited by itself; true when it has.
bool decoder_exited(DecoderProcess& decoder);
