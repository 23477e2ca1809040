// Text-mode files as the machine gives them: a CR before LF is dropped, Ctrl-Z ends the file.
#include "fuzz/fuzz_runtime.h"

#include <cstdio>

#include "machine/system/runtime.h"

std::jmp_buf fuzz_exit_point;
int fuzz_exit_status = 0;

struct DosFile {
    std::FILE* host = nullptr;
    bool ended = false;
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
    return result == 0 ? 0 : -1;
}

void dos_print(DosStream, const char*) {}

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
