// Damage for the mutation campaigns: random changes to a file's bytes, and the same inside a VGZ's
// packing; and the files they read and write.
#pragma once
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A few kinds of damage: flipped bits, bytes set to edge values, a stretch copied over another,
// a cut-off end.
Bytes mutate(Bytes bytes, std::mt19937& random);

// The deflate content of a gzip stream made of stored blocks (as the demo VGZ is); empty if it is not one.
Bytes stored_gzip_content(const Bytes& gzip);

// Damage for a packed file: every other one has its content damaged and packed again, so the
// damage reaches the decoder behind the unpacking and not only the unpacking itself.
Bytes mutate_file(const Bytes& seed, const std::string& extension, long index, std::mt19937& random);

// A file's bytes (none when it cannot be read), and a file written whole with `bytes`.
Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const Bytes& bytes);
