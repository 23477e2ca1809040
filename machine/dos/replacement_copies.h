// The run-time library's side of the replacement copies (machine/dos/shared_files.h).
#pragma once

struct DosFile;

// A replacement copy closed without taking its file's place: removed.
void forget_replacement_copy(DosFile& copy);
// The complete copy of a write in place into `file` that is under way or was cut off, opened for
// reading when it is one dos_finish_replacement would trust; -1 when there is none.
int open_pending_copy(const DosFile& file);
