// The entry a PC-9801 program gives the machine: the DOS main with its argument vector.
// Element 0 is the full path of the running executable.
#pragma once

int dos_main(int argc, char* argv[]);
