// The register blocks a PC-9801 program fills to call DOS, the BIOS and the mouse driver.
#pragma once
#include <cstdint>

// Word view of the registers, in the order of the block: AX, BX, CX, DX, SI, DI, carry.
struct WordRegisters {
    std::uint16_t ax, bx, cx, dx, si, di;
    std::uint16_t cflag;
};

// Byte halves of AX..DX, laid over the same bytes (x86 is little-endian: AL before AH).
struct ByteRegisters {
    std::uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};

union DosRegs {
    WordRegisters x;
    ByteRegisters h;
};

// On this machine a segment register holds the host address of the data it points into:
// DS:DX is ds + DX, DS:SI is ds + SI. Services that take no pointer ignore it.
struct SegmentRegs {
    std::uint8_t* ds = nullptr;
    std::uint8_t* es = nullptr;
};
