// One request line, one reply line, over a UNIX stream socket; every wait is bounded.
#include "host/music_driver/control_channel.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "host/common/resident_registry.h"

namespace {

constexpr int request_timeout_seconds = 5;
constexpr size_t longest_request = 8192;
constexpr mode_t owner_only_umask = 077;
constexpr mode_t owner_read_write = 0600;

// The socket's address; a path too long for it is reached through its directory's descriptor
// (`directory` is then open and must be closed once the socket is bound or connected).
bool socket_address(const std::string& path, sockaddr_un& address, int& directory)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    directory = -1;
    std::string reachable = path;
    if (path.size() >= sizeof address.sun_path) {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return false;
        directory = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            return false;
        reachable = "/proc/self/fd/" + std::to_string(directory) + path.substr(slash);
    }
    if (reachable.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, reachable.c_str(), reachable.size() + 1);
    return true;
}

void close_directory(int directory)
{
    if (directory >= 0)
        ::close(directory);
}

void bound_waits(int descriptor)
{
    timeval limit{request_timeout_seconds, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool read_line(int descriptor, std::string& line)
{
    line.clear();
    char character;
    while (line.size() < longest_request) {
        ssize_t got = ::read(descriptor, &character, 1);
        if (got != 1)
            return false;
        if (character == '\n')
            return true;
        line.push_back(character);
    }
    return false;
}

bool write_all(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::send(descriptor, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::string control_socket_path(const char* executable)
{
    return registry_directory() + "/music-driver-" + executable + ".sock";
}

int open_control_socket(const std::string& path)
{
    sockaddr_un address;
    int directory = -1;
    if (!socket_address(path, address, directory))
        return -1;
    int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) {
        close_directory(directory);
        return -1;
    }
    ::unlink(path.c_str());
    mode_t previous = ::umask(owner_only_umask);
    int bound = ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(previous);
    close_directory(directory);
    if (bound != 0 || ::chmod(path.c_str(), owner_read_write) != 0 || ::listen(listening, 8) != 0) {
        ::close(listening);
        return -1;
    }
    return listening;
}

bool send_control_request(const std::string& path, const std::string& request, std::string& reply)
{
    sockaddr_un address;
    int directory = -1;
    if (!socket_address(path, address, directory))
        return false;
    int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) {
        close_directory(directory);
        return false;
    }
    bound_waits(connection);
    bool connected = ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close_directory(directory);
    bool answered = connected && write_all(connection, request + "\n") && read_line(connection, reply);
    ::close(connection);
    return answered;
}
