#include "machine/dos/short_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr std::size_t base_length = 8;
constexpr std::size_t extension_length = 3;
constexpr std::size_t alias_base_length = 6;

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_text(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = upper(c);
    return result;
}

bool valid_short_character(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("$%'-_@~`!(){}^#&", c) != nullptr;
}

// Characters of `part` as they go into an alias: valid ones upper-cased, "+,;=[]" and each
// non-ASCII character as "_", blanks, dots and control characters left out.
std::string alias_characters(const std::string& part, std::size_t limit)
{
    std::string result;
    for (std::size_t i = 0; i < part.size() && result.size() < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (valid_short_character(static_cast<char>(c)))
            result += upper(static_cast<char>(c));
        else if (c >= 0xC0 || std::strchr("+,;=[]", static_cast<char>(c)) != nullptr)
            result += '_';  // UTF-8 continuation bytes (80h-BFh) add nothing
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
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

}

bool fits_short_name(const std::string& name)
{
    std::size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > base_length || extension.size() > extension_length)
        return false;
    if (dot != std::string::npos && extension.empty())
        return false;
    for (char c : base)
        if (!valid_short_character(c))
            return false;
    for (char c : extension)
        if (!valid_short_character(c))
            return false;
    return true;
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        result[i].host_name = names[i];
        std::string dos_name = upper_text(names[i]);
        if (fits_short_name(names[i]) && taken.insert(dos_name).second)
            copy_name(result[i].dos_name, dos_name);
        else
            needs_alias[i] = true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!needs_alias[i])
            continue;
        std::string name = names[i];
        std::size_t first = name.find_first_not_of('.');
        name = first == std::string::npos ? "" : name.substr(first);
        std::size_t dot = name.rfind('.');
        std::string base = alias_characters(name.substr(0, dot), alias_base_length);
        std::string extension = dot == std::string::npos ? "" : alias_characters(name.substr(dot + 1), extension_length);
        if (base.empty())
            base = "_";
        for (int number = 1;; ++number) {
            std::string tail = "~" + std::to_string(number);
            std::string alias = base.substr(0, std::min(base.size(), base_length - tail.size())) + tail;
            if (!extension.empty())
                alias += "." + extension;
            if (taken.insert(alias).second) {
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
        if (equal_ignoring_case(entry.host_name, component))
            return entry.host_name;
    return "";
}

std::string dos_name_of(const std::string& host_directory, const std::string& host_name)
{
    for (const DirectoryName& entry : list_directory_names(host_directory))
        if (entry.host_name == host_name)
            return entry.dos_name;
    return upper_text(host_name);
}
