// fopen / fgets / fputs / fseek / fclose of the run-time library, in DOS text mode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "machine/dos/dos_names.h"
#include "machine/dos/replacement_copies.h"
#include "machine/dos/text_file.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

namespace {

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';

struct OpenMode {
    int flags = 0;
    bool text = true;
    bool read = false;
    bool write = false;
};

std::optional<OpenMode> parse_mode(const char* mode)
{
    if (mode == nullptr)
        return std::nullopt;
    OpenMode result;
    bool update = std::strchr(mode, '+') != nullptr;
    result.text = std::strchr(mode, 'b') == nullptr;
    switch (mode[0]) {
    case 'r':
        result.flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        result.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        // Readable in any case, so text mode can look for a closing Ctrl-Z.
        result.flags = O_RDWR | O_CREAT | O_APPEND;
        break;
    default:
        return std::nullopt;
    }
    result.read = mode[0] == 'r' || update;
    result.write = mode[0] != 'r' || update;
    return result;
}

bool write_all(int descriptor, const std::uint8_t* data, std::size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool refill(DosFile& file)
{
    file.position = 0;
    file.filled = 0;
    if (file.reads_memory) {
        std::size_t length = std::min(sizeof file.buffer, file.memory.size() - file.memory_next);
        std::memcpy(file.buffer, file.memory.data() + file.memory_next, length);
        file.memory_next += length;
        file.filled = length;
        return length > 0;
    }
    ssize_t length;
    while ((length = ::read(file.descriptor, file.buffer, sizeof file.buffer)) < 0 && errno == EINTR) {
    }
    if (length <= 0)
        return false;
    file.filled = static_cast<std::size_t>(length);
    return true;
}

// The next raw byte without taking it; -1 at the end of the file.
int peek_raw(DosFile& file)
{
    if (file.position >= file.filled && !refill(file))
        return -1;
    return file.buffer[file.position];
}

// The next character as the program reads it; -1 at the end of the file or at Ctrl-Z.
int read_character(DosFile& file)
{
    if (file.at_end)
        return -1;
    int c = peek_raw(file);
    if (c < 0 || (file.text_mode && c == end_of_file_mark)) {
        file.at_end = true;
        return -1;
    }
    ++file.position;
    if (file.text_mode && c == carriage_return && peek_raw(file) == line_feed) {
        ++file.position;
        return line_feed;
    }
    return c;
}

bool put_byte(DosFile& file, std::uint8_t byte)
{
    if (file.filled == sizeof file.buffer && !flush_file(file))
        return false;
    file.buffer[file.filled++] = byte;
    return true;
}

bool prepare_for(DosFile& file, BufferUse use)
{
    if (file.use == use)
        return true;
    bool settled = settle_file(file);
    file.use = use;
    return settled;
}

// Why the last dos_open of this program gave nullptr, as errno would say after fopen().
DosOpenFailure last_open_failure = DosOpenFailure::none;

DosOpenFailure failure_of(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return DosOpenFailure::denied;
    case EROFS:
    case ETXTBSY:
        return DosOpenFailure::read_only;
    case ENXIO:
    case ENODEV:
        return DosOpenFailure::not_a_file;
    default:
        return DosOpenFailure::cannot_open;
    }
}

std::optional<std::string> host_name_of(const char* name)
{
    Machine& machine = the_machine();
    DosState& dos = dos_ready(machine);
    std::optional<ResolvedName> resolved = resolve_dos_name(dos.drives, dos.cursor, name);
    if (!resolved)
        return std::nullopt;
    return resolved->host_path;
}

}

bool flush_file(DosFile& file)
{
    if (file.use != BufferUse::writing || file.filled == 0)
        return !file.failed;
    if (!write_all(file.descriptor, file.buffer, file.filled))
        file.failed = true;
    file.filled = 0;
    return !file.failed;
}

bool settle_file(DosFile& file)
{
    bool settled = true;
    if (file.use == BufferUse::writing) {
        settled = flush_file(file);
    } else if (file.use == BufferUse::reading && file.position < file.filled) {
        // Bytes read ahead go back to the host, so the next write lands after what was read.
        off_t unread = static_cast<off_t>(file.filled - file.position);
        if (file.reads_memory)
            file.memory_next -= static_cast<std::size_t>(unread);
        else
            settled = ::lseek(file.descriptor, -unread, SEEK_CUR) >= 0;
    }
    file.filled = 0;
    file.position = 0;
    file.use = BufferUse::none;
    return settled;
}

DosFile* dos_open(const char* name, const char* mode)
{
    idle_effect(the_machine());
    last_open_failure = DosOpenFailure::cannot_open;
    std::optional<OpenMode> parsed = parse_mode(mode);
    std::optional<std::string> host_path = host_name_of(name);
    if (!parsed || !host_path)
        return nullptr;
    // What is read is a regular host file: a FIFO, a device or a socket is neither read nor waited
    // on (the kind is checked before and after the open, which never blocks); so is what is appended
    // to, whose end is read. Writing may go to a device, as DOS programs write to NUL.
    auto refused = [&](const struct stat& status) {
        return S_ISDIR(status.st_mode) || ((parsed->read || (parsed->flags & O_APPEND)) && !S_ISREG(status.st_mode));
    };
    struct stat status;
    if (::stat(host_path->c_str(), &status) == 0 && refused(status)) {
        last_open_failure = S_ISDIR(status.st_mode) ? DosOpenFailure::cannot_open : DosOpenFailure::not_a_file;
        return nullptr;
    }
    int descriptor = ::open(host_path->c_str(), parsed->flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor < 0 && errno == EACCES && !parsed->read && (parsed->flags & O_RDWR))
        descriptor = ::open(host_path->c_str(), (parsed->flags & ~O_RDWR) | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor < 0) {
        last_open_failure = failure_of(errno);
        return nullptr;
    }
    if (::fstat(descriptor, &status) != 0 || refused(status)) {
        if (!S_ISDIR(status.st_mode))
            last_open_failure = DosOpenFailure::not_a_file;
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // Text appended behind a closing Ctrl-Z would be invisible to every reader: the mark goes first.
    if (parsed->text && (parsed->flags & O_APPEND) && status.st_size > 0) {
        char last = 0;
        if (::pread(descriptor, &last, 1, status.st_size - 1) == 1 && last == end_of_file_mark &&
            ::ftruncate(descriptor, status.st_size - 1) != 0) {
            ::close(descriptor);
            return nullptr;
        }
    }
    DosFile* file = new (std::nothrow) DosFile;
    if (file == nullptr) {
        ::close(descriptor);
        return nullptr;
    }
    file->descriptor = descriptor;
    file->text_mode = parsed->text;
    file->can_read = parsed->read;
    file->can_write = parsed->write;
    file->host_path = *host_path;
    file->reopen_flags = (parsed->flags & ~(O_CREAT | O_TRUNC)) | O_CLOEXEC;
    last_open_failure = DosOpenFailure::none;
    return file;
}

DosOpenFailure dos_open_failure()
{
    return last_open_failure;
}

void note_open_failure(DosOpenFailure failure)
{
    last_open_failure = failure;
}

long dos_file_length(DosFile* file)
{
    struct stat status;
    if (file == nullptr || file->descriptor < 0 || ::fstat(file->descriptor, &status) != 0)
        return -1;
    return static_cast<long>(status.st_size);
}

DosFile* adopt_descriptor(int descriptor, const std::string& host_path)
{
    DosFile* file = new (std::nothrow) DosFile;
    if (file == nullptr)
        return nullptr;
    file->descriptor = descriptor;
    file->text_mode = false;
    file->can_read = true;
    file->can_write = true;
    file->host_path = host_path;
    file->reopen_flags = O_RDWR | O_CLOEXEC;
    return file;
}

char* dos_read_line(char* buffer, int size, DosFile* file)
{
    idle_effect(the_machine());
    if (file == nullptr || buffer == nullptr || size <= 0 || !file->can_read)
        return nullptr;
    if (!prepare_for(*file, BufferUse::reading))
        return nullptr;
    int count = 0;
    while (count < size - 1) {
        int c = read_character(*file);
        if (c < 0)
            break;
        buffer[count++] = static_cast<char>(c);
        if (c == line_feed)
            break;
    }
    buffer[count] = '\0';
    return count == 0 ? nullptr : buffer;
}

int dos_write(const char* text, DosFile* file)
{
    idle_effect(the_machine());
    if (file == nullptr || text == nullptr || !file->can_write)
        return -1;
    if (!prepare_for(*file, BufferUse::writing))
        file->failed = true;
    for (const char* c = text; *c != '\0'; ++c) {
        if (file->text_mode && *c == line_feed && !put_byte(*file, carriage_return))
            break;
        if (!put_byte(*file, static_cast<std::uint8_t>(*c)))
            break;
    }
    return file->failed ? -1 : 0;
}

int dos_seek(DosFile* file, long offset, int whence)
{
    idle_effect(the_machine());
    if (file == nullptr || (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END))
        return -1;
    bool settled = settle_file(*file);
    if (file->reads_memory) {
        long base = whence == SEEK_SET   ? 0
                    : whence == SEEK_CUR ? static_cast<long>(file->memory_next)
                                         : static_cast<long>(file->memory.size());
        if (offset < -base)
            return -1;
        file->memory_next = std::min(static_cast<std::size_t>(base + offset), file->memory.size());
    } else if (::lseek(file->descriptor, static_cast<off_t>(offset), whence) < 0) {
        return -1;
    }
    file->at_end = false;
    return settled ? 0 : -1;
}

int dos_close(DosFile* file)
{
    idle_effect(the_machine());
    if (file == nullptr)
        return -1;
    bool flushed = flush_file(*file);
    bool closed = file->descriptor < 0 || ::close(file->descriptor) == 0;
    // A copy that never took its file's place is not wanted any more.
    if (!file->replaces.empty())
        forget_replacement_copy(*file);
    delete file;
    return flushed && closed ? 0 : -1;
}

int dos_rename(const char* from, const char* to)
{
    idle_effect(the_machine());
    std::optional<std::string> source = host_name_of(from);
    std::optional<std::string> target = host_name_of(to);
    if (!source || !target)
        return -1;
    // Replaces an existing target in one step, so a rewritten file is never lost half-way.
    return ::rename(source->c_str(), target->c_str()) == 0 ? 0 : -1;
}

int dos_remove(const char* name)
{
    idle_effect(the_machine());
    std::optional<std::string> host_path = host_name_of(name);
    if (!host_path)
        return -1;
    return ::unlink(host_path->c_str()) == 0 ? 0 : -1;
}
