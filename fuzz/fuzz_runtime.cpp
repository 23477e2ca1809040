// Text-mode files as the machine gives them: a CR before LF is dropped, Ctrl-Z ends the file.
#include "fuzz/fuzz_runtime.h"

#include <cstdio>
#include <string>

#include "machine/dos/encoding_detection.h"
#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"

std::jmp_buf fuzz_exit_point;
int fuzz_exit_status = 0;

struct DosFile {
    std::FILE* host = nullptr;
    bool ended = false;
    std::string converted;  // a UTF-8 text in Shift-JIS, read through fmemopen
};

namespace {

constexpr int end_of_file_mark = 0x1A;
constexpr int open_file_limit = 8;
DosFile open_files[open_file_limit];

}

DosFile* dos_open(const char* name, const char* mode)
{
    if (mode[0] != 'r')
        return nullptr;
    for (DosFile& file : open_files) {
        if (file.host != nullptr)
            continue;
        file.host = std::fopen(name, "rb");
        file.ended = false;
        return file.host ? &file : nullptr;
    }
    return nullptr;
}

// The fuzzed file always opens, and holds far less than a text file may.
DosOpenFailure dos_open_failure()
{
    return DosOpenFailure::cannot_open;
}

long dos_file_length(DosFile*)
{
    return 0;
}

// The machine's own detection and conversion, with the converted text read from memory.
DosFile* dos_open_text(const char* name, DosTextEncoding* encoding)
{
    DosFile* file = dos_open(name, "rb");
    if (file == nullptr)
        return nullptr;
    std::string bytes;
    char chunk[4096];
    for (std::size_t length; (length = std::fread(chunk, 1, sizeof chunk, file->host)) > 0;)
        bytes.append(chunk, length);
    std::rewind(file->host);
    DosTextEncoding found = detect_text_encoding(bytes);
    if (encoding != nullptr)
        *encoding = found;
    if (found == DosTextEncoding::shift_jis)
        return file;
    std::string_view text(bytes);
    if (found == DosTextEncoding::utf8_with_mark)
        text.remove_prefix(utf8_byte_order_mark.size());
    std::fclose(file->host);
    file->converted = utf8_as_shift_jis(text);
    // fmemopen wants at least one byte: an empty text is read from an empty file instead.
    file->host = file->converted.empty() ? std::fopen("/dev/null", "rb")
                                         : fmemopen(file->converted.data(), file->converted.size(), "rb");
    return file->host ? file : nullptr;
}

char* dos_read_line(char* buffer, int size, DosFile* file)
{
    int stored = 0;
    while (!file->ended && stored < size - 1) {
        int character = std::fgetc(file->host);
        if (character == EOF || character == end_of_file_mark) {
            file->ended = true;
            break;
        }
        if (character == '\r') {
            int next = std::fgetc(file->host);
            if (next == '\n')
                character = '\n';
            else if (next != EOF)
                std::ungetc(next, file->host);
        }
        buffer[stored++] = static_cast<char>(character);
        if (character == '\n')
            break;
    }
    if (stored == 0)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

int dos_close(DosFile* file)
{
    int result = std::fclose(file->host);
    file->host = nullptr;
    file->converted.clear();
    return result == 0 ? 0 : -1;
}

void dos_print(DosStream, const char*)
{
}

void dos_exit(int status)
{
    fuzz_exit_status = status;
    std::longjmp(fuzz_exit_point, 1);
}

void fuzz_close_open_files()
{
    for (DosFile& file : open_files)
        if (file.host != nullptr)
            dos_close(&file);
}
