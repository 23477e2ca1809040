// One song's decoder, run as a process of its own so that nothing it does to itself (a crash,
// an assertion, an endless loop, memory without end) can reach the resident driver.
#pragma once
#include <sys/types.h>

#include "host/music_driver/decoded_ring.h"
#include "host/music_driver/song_decoder.h"

// The program that decodes; it lives beside the resident program.
constexpr const char* decoder_program_name = "music-driver-decoder";

// Descriptors the decoder finds open: its status pipe, the ring's memory and its wake-up counter.
constexpr int decoder_status_descriptor = 3;
constexpr int decoder_ring_descriptor = 4;
constexpr int decoder_wake_descriptor = 5;
constexpr int decoder_argument_count = 7;

// Frames the decoder renders at a time.
constexpr int decode_piece_frames = 4096;

struct DecoderProcess {
    pid_t pid = -1;
    int status = -1;     // read end of the status pipe: one result byte, then end of file at its exit
    int wake = -1;       // eventfd that wakes a decoder sleeping for room
    DecodedRing* ring = nullptr;
};

// Starts a decoder for `request`, `resident_directory` holding the decoder program. False when it
// cannot be started (the process is then not running).
bool start_decoder(const SongRequest& request, const char* resident_directory, DecoderProcess& decoder);
// Ends the decoder (if it still runs), waits for it and frees its ring and descriptors.
void end_decoder(DecoderProcess& decoder);
// Reaps a decoder that has exited by itself; true when it has.
bool decoder_exited(DecoderProcess& decoder);
