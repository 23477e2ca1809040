#include "scratch_files.h"

#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-files-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // A test may have taken the write permission away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

std::optional<std::string> convert_text(const char* to, const char* from, const std::string& text)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    std::string input = text;
    std::string output(input.size() * 3 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t in_left = input.size();
    size_t out_left = output.size();
    size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        return std::nullopt;
    output.resize(output.size() - out_left);
    return output;
}

std::string shift_jis(const std::string& utf8)
{
    std::optional<std::string> converted = convert_text("CP932", "UTF-8", utf8);
    if (!converted)
        throw std::runtime_error("text not in CP932: " + utf8);
    return *converted;
}

std::string with_crlf(const std::string& text)
{
    std::string result;
    for (char character : text) {
        if (character == '\n')
            result += '\r';
        result += character;
    }
    return result;
}

std::string after_comment_lines(const std::string& text, std::size_t size)
{
    constexpr std::size_t line_length = 64;
    std::size_t padding = size > text.size() ? size - text.size() : 0;
    std::string lines;
    while (padding > 0) {
        // The last line takes what is left, so it never falls below the 3 bytes of ";" CR LF.
        std::size_t length = padding < line_length + 3 ? padding : line_length;
        if (length < 3)
            length = 3;
        lines += ";" + std::string(length - 3, ' ') + "\r\n";
        padding -= std::min(length, padding);
    }
    return lines + text;
}
