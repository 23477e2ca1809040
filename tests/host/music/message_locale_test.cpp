// The programs' messages: Shift-JIS to a machine (which shows them itself), the locale's
// character set when they run straight from a Linux shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/host/music/driver_sandbox.h"

namespace {

using MessageLocaleTest = DriverSandbox;

// Runs the program with its output in a file, as a shell redirection or a terminal gives it,
// under the locale setting `locale`; returns what it wrote.
std::string run_from_shell(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const char* locale)
{
    std::string output_path = directory + "/../output.txt";
    pid_t child = fork();
    if (child == 0) {
        int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(output, 1);
        dup2(output, 2);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("LC_ALL", locale, 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    waitpid(child, nullptr, 0);
    std::ifstream in(output_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

struct ShellCase {
    const char* program;
    std::vector<std::string> arguments;
    const char8_t* expected;
};

TEST_F(MessageLocaleTest, FromAShellTheMessagesAreInTheLocalesCharacterSet)
{
    // clang-format off
    const ShellCase cases[] = {
        {"KIVRA.COM", {"/?"}, u8"使い方: ドライバ"},
        {"KIVRA.COM", {"/s"}, u8"音源ドライバが常駐していません"},
        {"KIVRA.COM", {"/Q"}, u8"オプションが違います: /Q"},
        {"razeva3ru.exe", {"/?"}, u8"常駐補助プログラム"},
    };
    // clang-format on
    for (const char* locale : {"C.UTF-8", "C"}) {
        for (const ShellCase& shell_case : cases) {
            SCOPED_TRACE(std::string(locale) + " " + shell_case.program + " " + shell_case.arguments.front());
            std::string output = run_from_shell(drivers + "/" + shell_case.program, shell_case.arguments, music,
                                                locale);
            EXPECT_NE(output.find(utf8(shell_case.expected)), std::string::npos) << output;
        }
    }
}

TEST_F(MessageLocaleTest, ToTheProgramThatReadsItsOutputTheyStayShiftJis)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    ProgramResult result = run("KIVRA.COM", {"/s"});
    unsetenv("LC_ALL");
    EXPECT_NE(result.standard_output.find("音源ドライバが常駐していません"), std::string::npos)
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find(utf8(u8"音源ドライバ")), std::string::npos);
}

}  // namespace
