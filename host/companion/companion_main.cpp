// The companion program of the first driver row: the first run stays resident, the next one releases it.
#include <cstring>
#include <strings.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/driver_rows.h"
#include "host/music_driver/print_line.h"
#include "host/music_driver/resident_release.h"
#include "host/music_driver/simple_resident.h"

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;
constexpr int companion_paragraphs = 32 * 1024 / 16;

// Exit codes the player judges at its start-up.
constexpr int exit_resident = 0;
constexpr int exit_no_memory = 1;
constexpr int exit_help = 2;
constexpr int exit_released = 3;

bool asks_for_help(int argc, char* argv[])
{
    for (int index = 1; index < argc; ++index) {
        const char* word = argv[index];
        if ((word[0] == '/' || word[0] == '-') && (strcasecmp(word + 1, "?") == 0 || strcasecmp(word + 1, "h") == 0))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (asks_for_help(argc, argv)) {
        print_line(standard_output, "RAZEVA3RU  音源ドライバ SOLANV3 の常駐補助プログラム");
        print_line(standard_output, "使い方: razeva3ru    常駐 (常駐中にもう一度実行すると常駐解除)");
        return exit_help;
    }
    pid_t resident = find_live_block(companion_block_name);
    if (resident > 0) {
        end_resident_process(resident);
        print_line(standard_output, "RAZEVA3RU の常駐を解除しました");
        return exit_released;
    }
    if (install_simple_resident(companion_block_name, companion_paragraphs, "") != simple_resident_ready) {
        print_line(standard_error, "常駐においてメモリアロケートに失敗しました");
        return exit_no_memory;
    }
    print_line(standard_output, "RAZEVA3RU を常駐しました");
    return exit_resident;
}
