// One test's world: a temporary directory with the driver under its row names, the music,
// its own residency registry and sound file; everything left resident is ended on teardown.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/host/music/driver_run.h"

class DriverSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a program of the drivers directory ("KIVRA.COM", "razeva3ru.exe", "MOUSE.COM") in the music directory.
    ProgramResult run(const std::string& program, const std::vector<std::string>& arguments = {});
    // Process id of the live block registered under `name`, or -1.
    pid_t resident_pid(const std::string& name) const;
    int block_count() const;
    // Writes `bytes` into the music directory under `name`.
    void write_music_file(const std::string& name, const std::vector<uint8_t>& bytes);

    std::string root;
    std::string drivers;
    std::string music;
    std::string registry;
    SoundFile sound;
    std::unique_ptr<SoundTap> tap;
};

// Level below which a stretch of the sound file counts as silent, and above which as playing.
constexpr double silence_level = 1.0;
constexpr double playing_level = 200.0;
