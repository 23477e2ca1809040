#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "machine/base/fault.h"

void machine_fault(const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    throw std::logic_error(message);
}
