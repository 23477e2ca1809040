// A 128-bit unsigned integer for time arithmetic that must not overflow on the way (a wait in
// clock units times a rate), marked as the compilers' extension it is.
#pragma once

__extension__ typedef unsigned __int128 wide_unsigned;
