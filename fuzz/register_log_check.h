// The checks both register-log fuzz targets make: the layout is sound, every command reaches a
// chip the layout names, and the decoder plays a while on the real chips without fault.
#pragma once
#include <cstddef>
#include <cstdint>

void check_register_log(const std::uint8_t* data, std::size_t size);
