// Reads a screen snapshot file of the headless front: 25 text rows, "--", 25 rows of hex attributes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Snapshot {
    std::vector<std::string> rows;                      // 25 UTF-8 rows, trailing blanks trimmed
    std::vector<std::vector<std::uint8_t>> attributes;  // 25 rows of 80 attribute bytes
};

// nullopt when the text is not a well-formed snapshot.
std::optional<Snapshot> parse_snapshot(const std::string& text);
std::optional<Snapshot> read_snapshot_file(const std::string& path);
