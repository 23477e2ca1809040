// A private directory for the fuzz inputs, made once per fuzzer process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

const std::string& fuzz_directory();
// Writes the input to `name` inside the fuzz directory and returns its full path.
std::string write_fuzz_input(const char* name, const std::uint8_t* data, std::size_t size);
