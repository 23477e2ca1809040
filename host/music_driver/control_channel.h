// The owner-only UNIX socket through which later runs hand commands to the resident driver.
#pragma once
#include <string>

// Socket path for a driver row inside the registry directory.
std::string control_socket_path(const char* executable);

// Resident side: a listening socket with owner-only permissions, or -1.
int open_control_socket(const std::string& path);

// Run side: sends one request line and reads the reply line; false when nobody answers.
bool send_control_request(const std::string& path, const std::string& request, std::string& reply);
