// Temporary directories and byte-exact files for the tests of the file readers and the tool.
#pragma once
#include <optional>
#include <string>

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
bool file_exists(const std::string& path);

// UTF-8 text as Shift-JIS bytes (code page 932), as the programs read and write it.
// `text` converted between two iconv character sets; nullopt when it does not convert.
std::optional<std::string> convert_text(const char* to, const char* from, const std::string& text);
std::string shift_jis(const std::string& utf8);
// `size` bytes: comment lines of at most 70 bytes (";" and blanks, CR LF), then `text`.
std::string after_comment_lines(const std::string& text, std::size_t size);
// Every "\n" of `text` as "\r\n", the line ends of a DOS text file.
std::string with_crlf(const std::string& text);
