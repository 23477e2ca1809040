// The way a host program stays resident: a detached child holds the block, registered before the starter ends.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "machine/process/residency.h"

namespace {

void detach_standard_streams()
{
    int null_device = ::open("/dev/null", O_RDWR);
    if (null_device < 0)
        return;
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        ::dup2(null_device, descriptor);
    if (null_device > 2)
        ::close(null_device);
}

}

pid_t stay_resident(std::uint16_t paragraphs, const char* program, const char* services)
{
    std::string directory = residency_directory();
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return -1;
    }
    if (child == 0) {
        ::close(ready[0]);
        ::setsid();
        char registered = register_resident_block(directory, ::getpid(), paragraphs, program, services) ? 1 : 0;
        detach_standard_streams();
        while (::write(ready[1], &registered, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[1]);
        if (!registered)
            ::_exit(1);
        return 0;
    }
    ::close(ready[1]);
    char registered = 0;
    ssize_t length;
    while ((length = ::read(ready[0], &registered, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (length == 1 && registered == 1)
        return child;
    // The child ended (or ends now) without a block: reaped here, so no zombie is left behind.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
}
