// Text files read as Shift-JIS whatever they are written in, and text spelled as a file spells it.
#include "machine/dos/text_encoding.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "machine/dos/encoding_detection.h"
#include "machine/dos/name_encoding.h"
#include "machine/dos/replacement_copies.h"
#include "machine/dos/text_file.h"
#include "machine/system/runtime.h"

namespace {

constexpr std::size_t read_chunk = 65536;

// The whole file, read without moving the descriptor's position; `too_large` when it holds more
// than longest_text_file bytes (it may have grown since its length was asked).
std::optional<std::string> whole_file(int descriptor, bool& too_large)
{
    std::string bytes;
    char chunk[read_chunk];
    for (;;) {
        ssize_t length = ::pread(descriptor, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            return std::nullopt;
        if (length == 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(length));
        if (bytes.size() > static_cast<std::size_t>(longest_text_file)) {
            too_large = true;
            return std::nullopt;
        }
    }
}

std::optional<std::string> whole_copy(int copy, bool& too_large)
{
    std::optional<std::string> bytes = whole_file(copy, too_large);
    ::close(copy);
    return bytes;
}

bool changed_between(const struct stat& before, const struct stat& after)
{
    return before.st_size != after.st_size || before.st_mtim.tv_sec != after.st_mtim.tv_sec ||
           before.st_mtim.tv_nsec != after.st_mtim.tv_nsec || before.st_ctim.tv_sec != after.st_ctim.tv_sec ||
           before.st_ctim.tv_nsec != after.st_ctim.tv_nsec;
}

// The file's bytes as a rewrite leaves them whole: while a write in place is under way, or after
// one was cut off, the complete copy beside the file (the one the next rewrite finishes from);
// otherwise the file, read while nothing changed it.
std::optional<std::string> settled_bytes(const DosFile& file, bool& too_large)
{
    constexpr int attempts = 8;
    std::optional<std::string> bytes;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (int copy = open_pending_copy(file); copy >= 0)
            return whole_copy(copy, too_large);
        struct stat before, after;
        if (::fstat(file.descriptor, &before) != 0)
            return std::nullopt;
        bytes = whole_file(file.descriptor, too_large);
        if (!bytes || ::fstat(file.descriptor, &after) != 0)
            return std::nullopt;
        // A write in place that began meanwhile has left its copy by now.
        if (int copy = open_pending_copy(file); copy >= 0)
            return whole_copy(copy, too_large);
        if (!changed_between(before, after))
            return bytes;
    }
    return bytes;
}

}

DosFile* dos_open_text(const char* name, DosTextEncoding* encoding)
{
    DosFile* file = dos_open(name, "rt");
    if (file == nullptr)
        return nullptr;
    bool too_large = dos_file_length(file) > longest_text_file;
    std::optional<std::string> bytes;
    if (!too_large)
        bytes = settled_bytes(*file, too_large);
    if (!bytes) {
        dos_close(file);
        note_open_failure(too_large ? DosOpenFailure::too_large : DosOpenFailure::cannot_open);
        return nullptr;
    }
    DosTextEncoding found = detect_text_encoding(*bytes);
    if (encoding != nullptr)
        *encoding = found;
    // What is read is the settled text, so a rewrite that goes on meanwhile never shows half-way.
    if (found == DosTextEncoding::shift_jis) {
        file->memory = std::move(*bytes);
    } else {
        std::string_view text(*bytes);
        if (found == DosTextEncoding::utf8_with_mark)
            text.remove_prefix(utf8_byte_order_mark.size());
        file->memory = utf8_as_shift_jis(text);
    }
    file->memory_next = 0;
    file->reads_memory = true;
    file->can_write = false;
    return file;
}

char* dos_encode_text(const char* text, DosTextEncoding encoding, char* buffer, int size)
{
    if (text == nullptr || buffer == nullptr || size <= 0)
        return nullptr;
    std::optional<std::string> spelled = std::string(text);
    if (encoding != DosTextEncoding::shift_jis)
        spelled = shift_jis_to_utf8(*spelled);
    if (!spelled || spelled->size() >= static_cast<std::size_t>(size))
        return nullptr;
    std::memcpy(buffer, spelled->c_str(), spelled->size() + 1);
    return buffer;
}
