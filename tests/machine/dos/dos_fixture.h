// A machine started on real temporary directories, with the host working directory put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "machine/base/registers.h"
#include "machine/system/machine.h"
#include "tests/support/scripted_front.h"

// A fresh temporary directory, removed with everything in it at the end.
struct TemporaryTree {
    std::string root;
    TemporaryTree();
    ~TemporaryTree();
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

    std::string path(const std::string& relative) const;
    void make_directory(const std::string& relative) const;
    void write_file(const std::string& relative, const std::string& bytes) const;
    std::string read_file(const std::string& relative) const;
    bool exists(const std::string& relative) const;
};

class DosMachineTest : public ::testing::Test {
protected:
    TemporaryTree tree;
    ScriptedFront front;
    std::string saved_directory;

    void SetUp() override;
    void TearDown() override;
    // Starts the machine in `host_directory` with the drive map `drives` and a registry inside the tree.
    Machine& start(const std::string& drives, const std::string& host_directory);
    std::string residency() const { return tree.path("residency"); }
};

// Int 21h with AH and the other registers; DS points at `data` (may be nullptr).
DosRegs call_dos(std::uint8_t function, std::uint16_t dx = 0, std::uint16_t cx = 0, std::uint16_t bx = 0,
                 void* data = nullptr, std::uint16_t si = 0);
