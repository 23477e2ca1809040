#include "player_setup.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

void install_doubles(PlayerSandbox& sandbox, const Installation& installation)
{
    std::ostringstream config;
    config << "; drivers of this machine\n";
    if (installation.with_solan_row)
        config << "SOLANV3=" << installation.solan_directory << "\n";
    config << "KIVRA=" << drivers_dir << "\nTOLMA=" << drivers_dir << "\nPERDIX=" << drivers_dir
           << "\nVANTO=" << drivers_dir << "\nQUILLO=" << drivers_dir << "\n";
    if (installation.with_mouse)
        config << "MOUSE=" << mouse_dir << "\n";
    sandbox.write_config(config.str());

    std::filesystem::path solan = host_directory(sandbox, installation.solan_directory);
    std::filesystem::create_directories(solan);
    if (installation.solan_installed)
        sandbox.install_double(built_driver_double(), solan / "SOLANV3.EXE");
    if (installation.companion_installed)
        sandbox.install_double(built_companion_double(), solan / "razeva3ru.exe");
    std::filesystem::path drivers = host_directory(sandbox, drivers_dir);
    std::filesystem::create_directories(drivers);
    for (const std::string& name : installation.installed_drivers)
        sandbox.install_double(built_driver_double(), drivers / name);
    if (installation.with_mouse)
        sandbox.install_double(built_mouse_double(),
                               std::filesystem::path(host_directory(sandbox, mouse_dir)) / "MOUSE.COM");
    sandbox.write_file(std::filesystem::path(host_directory(sandbox, music_dir)) / "SONG1.M", "song\n");
    // Row 1's driver is started by its bare name, found in mp.cfg's folders or along PATH.
    sandbox.environment.push_back("PATH=" +
                                  (installation.solan_on_path ? installation.solan_directory : "/usr/bin:/bin"));
}

std::string playlist_text(const std::string& driver, const std::string& music_path, const std::string& options)
{
    std::string text = "[states]\ngametitle = TEST\npath = " + music_path + "\ndriver = " + driver + "\n";
    if (!options.empty())
        text += "option = " + options + "\n";
    text += "time = 0:30\n[files]\nSONG1.M : Opening\n";
    return text;
}

ProgramResult run_to_power(PlayerSandbox& sandbox, const std::string& playlist)
{
    std::filesystem::path playlist_path = sandbox.write_playlist(playlist);
    std::filesystem::path scenario = sandbox.root / "power.scenario";
    sandbox.write_file(scenario, "at 5 key Esc\n");
    sandbox.scenario = scenario.string();
    return sandbox.run_player({playlist_path.filename().string()});
}

void expect_missing_default_driver(const PlayerSandbox& sandbox, const ProgramResult& run)
{
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 255);
    const std::string expected = "音源ドライバが見つかりません\n強制終了します\n";
    ASSERT_GE(run.standard_error.size(), expected.size()) << run.standard_error;
    EXPECT_EQ(run.standard_error.substr(run.standard_error.size() - expected.size()), expected);
    EXPECT_EQ(call_lines(sandbox), (std::vector<std::string>{"razeva3ru.exe", "razeva3ru.exe"}));
    EXPECT_TRUE(sandbox.live_processes().empty());
}

std::string host_directory(const PlayerSandbox& sandbox, const std::string& dos_directory)
{
    std::filesystem::path base = (dos_directory[0] == 'B' || dos_directory[0] == 'b') ? sandbox.drive_b
                                                                                      : sandbox.drive_a;
    std::string rest = dos_directory.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest[0] == '/')
        rest.erase(0, 1);
    return rest.empty() ? base.string() : (base / rest).string();
}

std::vector<std::string> call_lines(const PlayerSandbox& sandbox)
{
    std::vector<std::string> lines;
    for (const RecordedCall& call : sandbox.recorded_calls()) {
        std::string line = call.program;
        for (const std::string& argument : call.arguments)
            line += " " + argument;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> events_of(const PlayerSandbox& sandbox, const std::vector<std::string>& kinds)
{
    std::vector<std::string> chosen;
    for (const std::string& event : sandbox.events()) {
        std::size_t tab = event.find('\t');
        std::string kind = event.substr(0, tab);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            chosen.push_back(kind + " " + (tab == std::string::npos ? "" : event.substr(tab + 1)));
    }
    return chosen;
}
