// The record behind a DosFile: a host descriptor with one buffer, read or write, in text or binary mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t file_buffer_bytes = 4096;
inline constexpr char end_of_file_mark = 0x1A;  // Ctrl-Z ends a text file

enum class BufferUse { none, reading, writing };

struct DosFile {
    int descriptor = -1;
    bool text_mode = true;
    bool can_read = false;
    bool can_write = false;
    bool at_end = false;  // end of file or Ctrl-Z reached while reading
    bool failed = false;  // a write or flush failed
    BufferUse use = BufferUse::none;
    std::uint8_t buffer[file_buffer_bytes];
    std::size_t filled = 0;    // reading: bytes in the buffer; writing: bytes waiting
    std::size_t position = 0;  // reading: next byte to hand out

    std::string host_path;  // the host name it was opened under
    int reopen_flags = 0;   // the open flags that open the same file again
    bool locked = false;    // this run holds its lock (dos_lock_file)

    // A text converted on opening is read from here instead of the descriptor.
    bool reads_memory = false;
    std::string memory;
    std::size_t memory_next = 0;

    // A replacement copy: the host file it is to replace, and its slot in the clean-up list.
    std::string replaces;
    int cleanup_slot = -1;
};

// Writes out what is waiting; false when the host refused any of it.
bool flush_file(DosFile& file);
// Leaves the buffer empty with the host position where the program believes it is.
bool settle_file(DosFile& file);
// Sets what dos_open_failure() answers, for the run-time's other ways of opening.
enum class DosOpenFailure;
void note_open_failure(DosOpenFailure failure);
// A record for an open host descriptor: binary, for reading and writing.
DosFile* adopt_descriptor(int descriptor, const std::string& host_path);
