// Feeds arbitrary bytes to the register-log readers, seeded with S98 files.
#include "fuzz/register_log_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check_register_log(data, size);
    return 0;
}
