// Setting up and tearing down the sandbox; the real binaries come from the build tree.
#include "tests/host/music/driver_sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <unistd.h>

#include "machine/process/residency.h"
#include "tests/support/built_paths.h"
#include "tests/support/waiting.h"

namespace {

namespace fs = std::filesystem;

// clang-format off
const char* const program_links[][2] = {
    {built::music_driver, "SOLANV3.EXE"}, {built::music_driver, "KIVRA.COM"}, {built::music_driver, "TOLMA.COM"},
    {built::music_driver, "PERDIX.COM"},  {built::music_driver, "VANTO.COM"}, {built::music_driver, "QUILLO.COM"},
    {built::companion, "razeva3ru.exe"},  {built::mouse_driver, "MOUSE.COM"},
};
// clang-format on

}  // namespace

void DriverSandbox::SetUp()
{
    char pattern[] = "/tmp/music-driver-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    drivers = root + "/drivers";
    music = root + "/music";
    registry = root + "/registry";
    for (const std::string& directory : {drivers, music, registry})
        fs::create_directory(directory);
    fs::permissions(registry, fs::perms::owner_all);  // the only kind of registry that is trusted
    for (const auto& link : program_links)
        fs::create_symlink(link[0], drivers + "/" + link[1]);
    for (const auto& entry : fs::directory_iterator(built::demo_music_directory))
        fs::copy_file(entry.path(), music + "/" + entry.path().filename().string());
    sound.path = root + "/sound.raw";
    tap = std::make_unique<SoundTap>(sound);
    setenv("PC98_RESIDENCY", registry.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", tap->pipe_path().c_str(), 1);
    unsetenv("PC98_DRIVES");
}

void DriverSandbox::TearDown()
{
    // Whatever stayed resident is ended, politely first.
    for (const ResidentBlock& block : list_resident_blocks(registry))
        kill(block.process_id, SIGTERM);
    wait_until([&] { return list_resident_blocks(registry).empty(); }, 10);
    for (const ResidentBlock& block : list_resident_blocks(registry))
        kill(block.process_id, SIGKILL);
    tap.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

ProgramResult DriverSandbox::run(const std::string& program, const std::vector<std::string>& arguments)
{
    return run_host_program(drivers + "/" + program, arguments, music);
}

pid_t DriverSandbox::resident_pid(const std::string& name) const
{
    std::optional<ResidentBlock> block = find_resident_block(registry, name.c_str());
    return block ? block->process_id : -1;
}

int DriverSandbox::block_count() const
{
    return static_cast<int>(list_resident_blocks(registry).size());
}

void DriverSandbox::write_music_file(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(music + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
