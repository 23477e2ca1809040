#include "machine/dos/short_names.h"

#include "machine/display/character_set.h"
#include "machine/dos/name_encoding.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr std::size_t base_length = 8;
constexpr std::size_t extension_length = 3;
constexpr std::size_t alias_base_length = 6;

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_half_width_katakana(unsigned char c)
{
    return c >= 0xA1 && c <= 0xDF;
}

// The host name as DOS would spell it: itself when ASCII, else its Shift-JIS form if it has one.
std::optional<std::string> dos_spelling(const std::string& host_name)
{
    if (!has_non_ascii(host_name))
        return host_name;
    return utf8_to_shift_jis(host_name);
}

bool valid_short_character(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("$%'-_@~`!(){}^#&", c) != nullptr;
}

// Characters of `part` as they go into an alias, at most `limit` bytes: valid ones upper-cased,
// double-byte characters whole, "+,;=[]" and each character without a DOS spelling as "_",
// blanks, dots and control characters left out.
std::string alias_characters(const std::string& part, std::size_t limit, bool shift_jis)
{
    std::string result;
    for (std::size_t i = 0; i < part.size() && result.size() < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (shift_jis && is_shift_jis_lead(c) && i + 1 < part.size()) {
            if (result.size() + 2 > limit)
                break;
            result += part.substr(i, 2);
            ++i;
        } else if (shift_jis && is_half_width_katakana(c)) {
            result += static_cast<char>(c);
        } else if (valid_short_character(static_cast<char>(c))) {
            result += upper(static_cast<char>(c));
        } else if (c >= 0xC0 || std::strchr("+,;=[]", static_cast<char>(c)) != nullptr) {
            result += '_';  // UTF-8 continuation bytes (80h-BFh) add nothing
        }
    }
    return result;
}

void copy_name(char (&target)[13], const std::string& name)
{
    std::size_t length = std::min(name.size(), sizeof target - 1);
    std::memcpy(target, name.data(), length);
    target[length] = '\0';
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && dos_upper(a) == dos_upper(b);
}

// Host names are UTF-8: only ASCII letters fold.
bool host_names_equal_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// The first `limit` bytes of a Shift-JIS text, never half a double-byte character.
std::string cut_whole(const std::string& text, std::size_t limit)
{
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t width = is_shift_jis_lead(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return text.substr(0, end);
}

}

bool fits_short_name(const std::string& name)
{
    std::size_t base = 0, extension = 0;
    bool after_dot = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        std::size_t width = 1;
        if (c == '.') {
            if (after_dot || base == 0)
                return false;
            after_dot = true;
            continue;
        }
        if (is_shift_jis_lead(c)) {
            if (i + 1 >= name.size() || !is_shift_jis_trail(static_cast<unsigned char>(name[i + 1])))
                return false;
            width = 2;
            ++i;
        } else if (!valid_short_character(static_cast<char>(c)) && !is_half_width_katakana(c)) {
            return false;
        }
        (after_dot ? extension : base) += width;
    }
    if (base == 0 || base > base_length || extension > extension_length)
        return false;
    return !(after_dot && extension == 0);
}

std::vector<DirectoryName> list_directory_names(const std::string& host_directory)
{
    std::vector<std::string> names;
    if (DIR* directory = ::opendir(host_directory.c_str())) {
        while (dirent* entry = ::readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(directory);
    }
    std::sort(names.begin(), names.end());

    std::vector<DirectoryName> result(names.size());
    std::set<std::string> taken;
    std::vector<bool> needs_alias(names.size(), false);
    std::map<std::string, int> next_numbers;
    for (std::size_t i = 0; i < names.size(); ++i) {
        result[i].host_name = names[i];
        std::optional<std::string> spelling = dos_spelling(names[i]);
        std::string dos_name = spelling ? dos_upper(*spelling) : "";
        if (spelling && fits_short_name(*spelling) && taken.insert(dos_name).second)
            copy_name(result[i].dos_name, dos_name);
        else
            needs_alias[i] = true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!needs_alias[i])
            continue;
        std::optional<std::string> spelling = dos_spelling(names[i]);
        bool shift_jis = spelling && has_non_ascii(*spelling);
        std::string name = spelling ? *spelling : names[i];
        std::size_t first = name.find_first_not_of('.');
        name = first == std::string::npos ? "" : name.substr(first);
        std::size_t dot = name.rfind('.');
        std::string base = alias_characters(name.substr(0, dot), alias_base_length, shift_jis);
        std::string extension = dot == std::string::npos
                                    ? ""
                                    : alias_characters(name.substr(dot + 1), extension_length, shift_jis);
        if (base.empty())
            base = "_";
        // Numbers go up per basis and extension, so a crowded directory costs no search from ~1 each time.
        int& next_number = next_numbers[base + "." + extension];
        for (int number = next_number + 1;; ++number) {
            std::string tail = "~" + std::to_string(number);
            std::string alias = cut_whole(base, base_length - tail.size()) + tail;
            if (!extension.empty())
                alias += "." + extension;
            if (taken.insert(alias).second) {
                next_number = number;
                copy_name(result[i].dos_name, alias);
                break;
            }
        }
    }
    return result;
}

std::string find_host_name(const std::string& host_directory, const std::string& component)
{
    struct stat status;
    std::string exact = host_directory + (host_directory.back() == '/' ? "" : "/") + component;
    if (::lstat(exact.c_str(), &status) == 0)
        return component;
    std::vector<DirectoryName> names = list_directory_names(host_directory);
    // The name DOS shows for an entry first, so "song.md" opens what DOS lists as SONG.MD.
    for (const DirectoryName& entry : names)
        if (equal_ignoring_case(entry.dos_name, component))
            return entry.host_name;
    for (const DirectoryName& entry : names)
        if (host_names_equal_ignoring_case(entry.host_name, component))
            return entry.host_name;
    // A long name in Shift-JIS, as a DOS program holds it, names the host's UTF-8 file.
    if (has_non_ascii(component))
        if (std::optional<std::string> host_spelling = shift_jis_to_utf8(component))
            for (const DirectoryName& entry : names)
                if (host_names_equal_ignoring_case(entry.host_name, *host_spelling))
                    return entry.host_name;
    return "";
}

std::string dos_name_of(const std::string& host_directory, const std::string& host_name)
{
    for (const DirectoryName& entry : list_directory_names(host_directory))
        if (entry.host_name == host_name)
            return entry.dos_name;
    return dos_upper(host_name);
}
