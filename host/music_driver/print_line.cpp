// Unbuffered line output, so the lines keep their order with a starter reading both streams.
#include "host/music_driver/print_line.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <dirent.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int stream_count = 3;

bool locale_is_shift_jis(const char* codeset)
{
    for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
        if (strcasecmp(codeset, name) == 0)
            return true;
    }
    return false;
}

// Per stream: not yet looked at, passed as it is, or converted.
enum class StreamUse { unknown, as_is, converted };
StreamUse stream_use[stream_count] = {};

StreamUse use_of(int descriptor)
{
    if (descriptor < 0 || descriptor >= stream_count)
        return StreamUse::as_is;
    if (stream_use[descriptor] == StreamUse::unknown)
        stream_use[descriptor] = read_by_starter(descriptor) ? StreamUse::as_is : StreamUse::converted;
    return stream_use[descriptor];
}

}  // namespace

bool read_by_starter(int descriptor)
{
    struct stat stream { };
    if (fstat(descriptor, &stream) != 0 || !S_ISFIFO(stream.st_mode))
        return false;
    std::string wanted = "pipe:[" + std::to_string(stream.st_ino) + "]";
    std::string folder = "/proc/" + std::to_string(getppid()) + "/fd";
    DIR* descriptors = opendir(folder.c_str());
    if (descriptors == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = readdir(descriptors)) {
        char target[64];
        ssize_t length = readlinkat(dirfd(descriptors), entry->d_name, target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == wanted) {
            found = true;
            break;
        }
    }
    closedir(descriptors);
    return found;
}

namespace {

// `text` through `converter`; a byte it cannot take becomes "?".
std::string converted(iconv_t converter, const std::string& text)
{
    std::string result;
    char* input = const_cast<char*>(text.data());
    size_t input_left = text.size();
    while (input_left > 0) {
        char buffer[512];
        char* output = buffer;
        size_t output_left = sizeof buffer;
        size_t done = iconv(converter, &input, &input_left, &output, &output_left);
        result.append(buffer, static_cast<size_t>(output - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            result.push_back('?');  // a byte the character set does not hold
            ++input;
            --input_left;
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return result;
}

}  // namespace

std::string text_for_locale(const std::string& shift_jis)
{
    static iconv_t converter = [] {
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        if (locale_is_shift_jis(codeset))
            return reinterpret_cast<iconv_t>(-1);
        bool plain = std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || *codeset == '\0';
        iconv_t made = iconv_open(plain ? "UTF-8" : codeset, "CP932");
        return made != reinterpret_cast<iconv_t>(-1) ? made : iconv_open("UTF-8", "CP932");
    }();
    if (converter == reinterpret_cast<iconv_t>(-1))
        return shift_jis;
    return converted(converter, shift_jis);
}

std::string shift_jis_for_utf8(const std::string& utf8)
{
    static iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return utf8;
    return converted(converter, utf8);
}

void print_line(int descriptor, const char* prefix, const char* text)
{
    std::string line = std::string(prefix) + text + "\n";
    if (use_of(descriptor) == StreamUse::converted)
        line = text_for_locale(line);
    ssize_t written = ::write(descriptor, line.data(), line.size());
    (void)written;
}

void print_line(int descriptor, const char* text)
{
    print_line(descriptor, "", text);
}
