// The run-time library's side of the replacement copies (machine/dos/shared_files.h).
#pragma once

struct DosFile;

// A replacement copy closed without taking its file's place: removed.
void forget_replacement_copy(DosFile& copy);
