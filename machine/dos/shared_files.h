// Services for a file that several runs may rewrite at once: a lock, and a copy that takes the
// file's place whole, keeping what the host keeps for it (links, mode, owner and group).
#pragma once

struct DosFile;

inline constexpr int lock_waits_without_limit = -1;

// Takes the lock of an open file, waiting at most `wait_milliseconds` (lock_waits_without_limit:
// as long as it takes). The lock belongs to the host file, whatever name or link leads to it, and
// is given back by dos_close. When another run put a new file in place while this one waited,
// `file` is opened again under its name and that file is locked instead, so what is read next is
// the other run's result. Call it before the first read or write.
// 0 when held, 1 when the time ran out, -1 when the file cannot be locked.
int dos_lock_file(DosFile* file, int wait_milliseconds);

// With the lock held: when an earlier run was cut off while it wrote a file's new content in
// place, writes that content whole from the complete copy it left beside the file, and removes
// the copy; copies that cut-off runs left unfinished are removed. 1 when an unfinished rewrite
// was completed, 0 when there was nothing to complete, -1 when it could not be (the copy stays).
// Until then dos_open_text reads the file's content from that copy, so no reader sees the mixture
// a cut-off write leaves.
int dos_finish_replacement(DosFile* file);

// A new empty file, for reading and writing in binary, that is to take `file`'s place: created
// under a fresh name beside the host file (symbolic links followed to it), never through a link,
// readable by this user only. dos_close removes it, and so do the end of the program and an
// interrupt, hang-up or termination signal, unless dos_replace_file has put it in place.
// nullptr when no copy can be made there.
DosFile* dos_create_replacement(DosFile* file);

// Puts the complete content of `replacement` in `file`'s place and closes `replacement`. At every
// moment the file or a complete copy beside it holds the whole old or the whole new content.
// 0 when the file holds the new content; -1 when it still holds the old (the copy is removed);
// -2 when writing in place was cut off: the complete copy stays beside the file and the next
// dos_finish_replacement completes it; -3 when the file holds the old content because it must be
// written in place and would lose a set-user-id or set-group-id bit this user cannot give back.
// The file keeps its mode (set-id bits included) on every path that changes it.
int dos_replace_file(DosFile* file, DosFile* replacement);

// 1 when `name` leads to the same host file as the open `file` (through any link), else 0.
int dos_same_file(DosFile* file, const char* name);
