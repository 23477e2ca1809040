// The resident part of the music driver: plays songs handed to it until released.
#pragma once
#include "host/music_driver/driver_command.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/owner_watch.h"

// Results the resident part reports to the install run.
constexpr int resident_ready = 0;
constexpr int resident_ready_silent = 1;
constexpr int resident_no_block = 20;
constexpr int resident_no_socket = 21;
constexpr int resident_no_audio = 22;
constexpr int resident_no_program = 23;

// The program that is the resident part; it lives beside the music driver's own executable.
constexpr const char* resident_program_name = "music-driver-resident";

// Installs the driver: starts the resident part (a detached run of the resident program) and
// waits until it answers. Returns one of the above.
int install_resident_driver(const DriverRow& row, const DriverSettings& settings, const OwnerIdentity& owner);
