// One run at a time on a playlist: this run waits for its turn, and completes what a cut-off run left.
#pragma once

struct DosFile;

// Returns holding the playlist's lock, with its content whole; otherwise ends with status 255.
void wait_for_turn(DosFile* playlist, const char* playlist_name);
