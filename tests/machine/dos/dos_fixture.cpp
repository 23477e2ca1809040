#include "tests/machine/dos/dos_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/base/pc98.h"

namespace {

void remove_tree(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode)) {
        ::chmod(path.c_str(), 0700);
        if (DIR* directory = ::opendir(path.c_str())) {
            while (dirent* entry = ::readdir(directory)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    remove_tree(path + "/" + name);
            }
            ::closedir(directory);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

}

TemporaryTree::TemporaryTree()
{
    // An 8.3 name, so the tree's own DOS name never depends on what else lies in /tmp.
    char pattern[] = "/tmp/dt"
                     "XXXXXX";
    char* made = ::mkdtemp(pattern);
    root = made ? made : "/tmp";
}

TemporaryTree::~TemporaryTree()
{
    if (root != "/tmp")
        remove_tree(root);
}

std::string TemporaryTree::path(const std::string& relative) const
{
    return relative.empty() ? root : root + "/" + relative;
}

void TemporaryTree::make_directory(const std::string& relative) const
{
    ::mkdir(path(relative).c_str(), 0755);
}

void TemporaryTree::write_file(const std::string& relative, const std::string& bytes) const
{
    std::ofstream file(path(relative), std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string TemporaryTree::read_file(const std::string& relative) const
{
    std::ifstream file(path(relative), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool TemporaryTree::exists(const std::string& relative) const
{
    struct stat status;
    return ::lstat(path(relative).c_str(), &status) == 0;
}

void DosMachineTest::SetUp()
{
    char buffer[4096];
    saved_directory = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    tree.make_directory("residency");
}

void DosMachineTest::TearDown()
{
    if (::chdir(saved_directory.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << saved_directory;
}

Machine& DosMachineTest::start(const std::string& drives, const std::string& host_directory)
{
    if (::chdir(host_directory.c_str()) != 0)
        ADD_FAILURE() << "cannot enter " << host_directory;
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = "2026-12-20 12:00:00";
    config.drive_map = drives;
    config.residency_dir = residency();
    start_machine(config, &front);
    return the_machine();
}

DosRegs call_dos(std::uint8_t function, std::uint16_t dx, std::uint16_t cx, std::uint16_t bx, void* data,
                 std::uint16_t si)
{
    DosRegs in{};
    in.h.ah = function;
    in.x.bx = bx;
    in.x.cx = cx;
    in.x.dx = dx;
    in.x.si = si;
    DosRegs out{};
    SegmentRegs segments;
    segments.ds = static_cast<std::uint8_t*>(data);
    call_interrupt(dos_interrupt, in, out, segments);
    return out;
}
