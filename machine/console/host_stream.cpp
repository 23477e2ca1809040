#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/console/console_driver.h"
#include "machine/display/character_set.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

namespace {

constexpr char replacement = '?';

bool locale_is_shift_jis(const char* codeset)
{
    for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"})
        if (strcasecmp(codeset, name) == 0)
            return true;
    return false;
}

struct HostConverter {
    bool pass_through = false;
    iconv_t descriptor = reinterpret_cast<iconv_t>(-1);
};

HostConverter& host_converter()
{
    static HostConverter converter = [] {
        HostConverter made;
        const char* codeset = nl_langinfo(CODESET);
        if (locale_is_shift_jis(codeset)) {
            made.pass_through = true;
            return made;
        }
        // The plain C locale cannot show Japanese; terminals of today read UTF-8.
        std::string target = (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || *codeset == '\0') ? "UTF-8" : codeset;
        made.descriptor = iconv_open(target.c_str(), "CP932");
        if (made.descriptor == reinterpret_cast<iconv_t>(-1))
            made.descriptor = iconv_open("UTF-8", "CP932");
        return made;
    }();
    return converter;
}

void write_host(Machine& machine, int fd, std::string_view text)
{
    if (text.empty())
        return;
    if (machine.front)
        machine.front->write_host_stream(fd, text);
    else
        default_write_host_stream(fd, text);
}

// Length of the leading part of `bytes` that holds only whole characters.
std::size_t whole_characters(std::string_view bytes)
{
    std::size_t index = 0;
    while (index < bytes.size()) {
        if (is_shift_jis_lead(static_cast<std::uint8_t>(bytes[index]))) {
            if (index + 1 == bytes.size())
                return index;
            index += 2;
        } else {
            ++index;
        }
    }
    return index;
}

std::string convert(HostConverter& converter, std::string_view sjis)
{
    std::string result;
    char buffer[1024];
    char* input = const_cast<char*>(sjis.data());
    std::size_t input_left = sjis.size();
    iconv(converter.descriptor, nullptr, nullptr, nullptr, nullptr);
    while (input_left > 0) {
        char* output = buffer;
        std::size_t output_left = sizeof buffer;
        std::size_t done = iconv(converter.descriptor, &input, &input_left, &output, &output_left);
        result.append(buffer, output);
        if (done == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // A byte with no character in the locale: one '?' for it, then go on.
            result += replacement;
            ++input;
            --input_left;
        }
    }
    return result;
}

}

void host_stream_write(Machine& machine, int fd, std::string_view sjis)
{
    int slot = (fd == 2) ? 2 : 1;
    std::string& carry = machine.console.host_carry[slot];
    std::string joined = carry + std::string(sjis);
    std::size_t whole = whole_characters(joined);
    carry = joined.substr(whole);
    joined.resize(whole);
    HostConverter& converter = host_converter();
    if (converter.pass_through || converter.descriptor == reinterpret_cast<iconv_t>(-1))
        write_host(machine, fd, joined);
    else
        write_host(machine, fd, convert(converter, joined));
}

void console_finish_host_streams(Machine& machine)
{
    for (int slot : {1, 2}) {
        std::string& carry = machine.console.host_carry[slot];
        if (!carry.empty())
            write_host(machine, slot, std::string(carry.size(), replacement));
        carry.clear();
    }
}
