// Screen snapshots: the 25 rows as text, "--", then the 25 rows of attributes in hex.
#pragma once
#include <string>

struct DisplayState;

std::string snapshot_text(const DisplayState& display);
// Writes the snapshot to `path`; false when the file cannot be written.
bool write_snapshot(const DisplayState& display, const std::string& path);
