// Register logs built byte by byte for the reader tests, and a sink that records what a log does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/register_logs/little_endian.h"
#include "host/register_logs/log_player.h"

using Bytes = std::vector<uint8_t>;
using register_logs::append_le32;
using register_logs::put_le32;

std::string as_string(const Bytes& bytes);

// An S98 header of `version` ('1', '2', '3') with room for `devices` device entries, the dump
// offset pointing just after them; the caller appends the dump and fills what else it needs.
Bytes s98_header(char version, uint32_t numerator, uint32_t denominator, int devices = 0);
void s98_device(Bytes& bytes, int index, uint32_t type, uint32_t clock, uint32_t panning = 0);
// A VGM 1.71 header of 0x100 bytes with the given chip clocks; the commands follow it.
Bytes vgm_header(uint32_t ym2203_clock, uint32_t ym2608_clock);
void vgm_set_loop(Bytes& bytes, size_t loop_position);

// What the log did, one line per event: "w chip port address data @units", "m chip offset size @units",
// "loop @units".
struct RecordingSink : register_logs::LogSink {
    uint64_t now = 0;
    std::vector<std::string> events;
    void write_register(int chip, int port, uint8_t address, uint8_t data) override;
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override;
    void mark_loop() override;
};

// Plays the log until it ends or `longest_units` have passed; returns the time reached.
uint64_t play_log(register_logs::LogPlayer& player, RecordingSink& sink, uint64_t longest_units);
