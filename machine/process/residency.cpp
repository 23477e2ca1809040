#include "machine/process/residency.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "machine/process/machine_identity.h"
#include "machine/system/machine.h"
#include "machine/system/setting_names.h"

namespace {

constexpr const char* entry_suffix = ".block";

// Registrations and releases made by this process itself, which invalidate a cached answer at once.
std::uint64_t own_registry_changes = 0;

std::string entry_name_of(int process_id, std::uint64_t start_time)
{
    return std::to_string(process_id) + "-" + std::to_string(start_time) + entry_suffix;
}

// Only a regular file of this user's with one name is read (a hard link to someone else's file is
// not an entry of ours), and opening never waits (a FIFO planted as an entry would).
std::string read_small_file(const std::string& path)
{
    std::string text;
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return text;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid() ||
        status.st_nlink != 1) {
        ::close(descriptor);
        return text;
    }
    char buffer[512];
    ssize_t length;
    while ((length = ::read(descriptor, buffer, sizeof buffer)) > 0 && text.size() < 8192)
        text.append(buffer, static_cast<std::size_t>(length));
    ::close(descriptor);
    return text;
}

std::string field_of(const std::string& text, const char* key)
{
    std::string prefix = std::string(key) + "=";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0)
            return text.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return "";
}

bool parse_entry(const std::string& directory, const std::string& name, ResidentBlock& block)
{
    std::string text = read_small_file(directory + "/" + name);
    block.process_id = std::atoi(field_of(text, "pid").c_str());
    block.start_time = std::strtoull(field_of(text, "start").c_str(), nullptr, 10);
    block.paragraphs = static_cast<std::uint16_t>(std::strtoul(field_of(text, "paragraphs").c_str(), nullptr, 10));
    block.program = field_of(text, "program");
    block.services = field_of(text, "services");
    block.machine = field_of(text, "machine");
    block.entry_name = name;
    return block.process_id > 0;
}

bool write_all(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    return true;
}

std::string base_name(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool process_of_this_user(int process_id)
{
    struct stat status;
    return ::stat(("/proc/" + std::to_string(process_id)).c_str(), &status) == 0 && status.st_uid == ::getuid();
}

// Whether the process was started inside `machine`: the machine names itself in the environment of
// every program it starts, and a program's children inherit it.
bool started_in_machine(int process_id, const std::string& machine)
{
    constexpr std::size_t longest_environment = 1 << 20;
    std::string path = "/proc/" + std::to_string(process_id) + "/environ";
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string environment(1, '\0');
    char buffer[4096];
    ssize_t length;
    while ((length = ::read(descriptor, buffer, sizeof buffer)) > 0 && environment.size() < longest_environment)
        environment.append(buffer, static_cast<std::size_t>(length));
    ::close(descriptor);
    std::string setting = std::string(1, '\0') + setting_name::machine + "=" + machine + '\0';
    environment += '\0';
    return environment.find(setting) != std::string::npos;
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}

bool register_resident_block(const std::string& directory, int process_id, std::uint16_t paragraphs,
                             const char* program, const char* services)
{
    ++own_registry_changes;
    std::optional<std::uint64_t> start_time = process_start_time(process_id);
    // A machine that has ended is off: nothing stays resident in it any more.
    if (!start_time || directory.empty() || !own_machine_running())
        return false;
    release_resident_block(directory, process_id);
    std::string text = "pid=" + std::to_string(process_id) + "\nstart=" + std::to_string(*start_time) +
                       "\nparagraphs=" + std::to_string(paragraphs) + "\nprogram=" + (program ? program : "") +
                       "\nservices=" + (services ? services : "") + "\nmachine=" + machine_of_this_process() + "\n";
    std::string name = entry_name_of(process_id, *start_time);
    // Written aside and renamed, so a reader never sees half an entry.
    std::string temporary = directory + "/.writing-" + std::to_string(::getpid()) + "-" + name;
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    bool written = write_all(descriptor, text);
    if (::close(descriptor) != 0)
        written = false;
    if (!written || ::rename(temporary.c_str(), (directory + "/" + name).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The machine may have gone off meanwhile; then whatever ends it has missed this entry.
    if (!own_machine_running()) {
        ::unlink((directory + "/" + name).c_str());
        return false;
    }
    return true;
}

bool register_this_process(std::uint16_t paragraphs, const char* program, const char* services)
{
    return register_resident_block(residency_directory(), ::getpid(), paragraphs, program, services);
}

bool release_resident_block(const std::string& directory, int process_id)
{
    ++own_registry_changes;
    bool released = false;
    std::string prefix = std::to_string(process_id) + "-";
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0 && name.ends_with(entry_suffix))
                released |= ::unlink((directory + "/" + name).c_str()) == 0;
        }
        ::closedir(listing);
    }
    return released;
}

std::vector<ResidentBlock> list_resident_blocks(const std::string& directory)
{
    std::vector<ResidentBlock> blocks;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return blocks;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        // Anything but a regular file is no entry (and is never opened).
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            regular = ::lstat((directory + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
        }
        if (name[0] != '.' && name.ends_with(entry_suffix) && regular)
            names.push_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) {
        ResidentBlock block;
        if (!parse_entry(directory, name, block))
            continue;  // being replaced or not ours to judge
        std::optional<std::uint64_t> start_time = process_start_time(block.process_id);
        if (!start_time || *start_time != block.start_time) {
            ::unlink((directory + "/" + name).c_str());
            continue;
        }
        // Another user's process is no resident program of this user's, whatever the entry says.
        if (process_of_this_user(block.process_id))
            blocks.push_back(block);
    }
    std::sort(blocks.begin(), blocks.end(), [](const ResidentBlock& a, const ResidentBlock& b) {
        return a.start_time != b.start_time ? a.start_time < b.start_time : a.process_id < b.process_id;
    });
    return blocks;
}

std::vector<ResidentBlock> list_machine_blocks(const std::string& directory, const std::string& machine)
{
    std::vector<ResidentBlock> blocks;
    for (const ResidentBlock& block : list_resident_blocks(directory))
        if (block.machine == machine && (machine.empty() || started_in_machine(block.process_id, machine)))
            blocks.push_back(block);
    return blocks;
}

std::optional<ResidentBlock> find_resident_block(const std::string& directory, const char* program)
{
    if (program == nullptr)
        return std::nullopt;
    for (const ResidentBlock& block : list_machine_blocks(directory, machine_of_this_process()))
        if (equal_ignoring_case(base_name(block.program), base_name(program)))
            return block;
    return std::nullopt;
}

namespace {

std::int64_t host_monotonic_us()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A block only appears during a program run; one can vanish at any time (its process ended),
// which a look at the registry at least this often notices.
constexpr std::int64_t service_answer_lifetime_us = 200000;

bool registry_provides_service(Machine& machine, const char* service)
{
    for (const ResidentBlock& block :
         list_machine_blocks(machine_residency_directory(machine), machine_of_this_process())) {
        std::string list = "," + block.services + ",";
        if (list.find("," + std::string(service) + ",") != std::string::npos)
            return true;
    }
    return false;
}

}

bool residency_provides_service(Machine& machine, const char* service)
{
    if (service == nullptr)
        return false;
    ServiceAnswer& answer = machine.process.service_answer;
    std::int64_t now = host_monotonic_us();
    if (answer.service != service || answer.generation != machine.process.registry_generation + own_registry_changes ||
        now - answer.checked_at_us >= service_answer_lifetime_us) {
        answer.service = service;
        answer.generation = machine.process.registry_generation + own_registry_changes;
        answer.checked_at_us = now;
        answer.provided = registry_provides_service(machine, service);
    }
    return answer.provided;
}
