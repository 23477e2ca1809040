// The mouse driver program: stays resident providing the int 33h services; "/r" releases it.
#include <strings.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/print_line.h"
#include "host/music_driver/resident_release.h"
#include "host/music_driver/simple_resident.h"

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;
constexpr const char* mouse_block_name = "MOUSE.COM";
constexpr const char* mouse_service = "int33h";
constexpr int mouse_paragraphs = 8 * 1024 / 16;

constexpr int exit_done = 0;
constexpr int exit_failed = 1;

}  // namespace

int main(int argc, char* argv[])
{
    bool release = argc > 1 && (argv[1][0] == '/' || argv[1][0] == '-') && strcasecmp(argv[1] + 1, "r") == 0;
    pid_t resident = find_live_block(mouse_block_name);
    if (release) {
        if (resident <= 0) {
            print_line(standard_error, "マウスドライバは常駐していません");
            return exit_failed;
        }
        end_resident_process(resident);
        print_line(standard_output, "マウスドライバの常駐を解除しました");
        return exit_done;
    }
    if (resident > 0) {
        print_line(standard_output, "マウスドライバは既に常駐しています");
        return exit_done;
    }
    if (install_simple_resident(mouse_block_name, mouse_paragraphs, mouse_service) != simple_resident_ready) {
        print_line(standard_error, "マウスドライバを常駐できません");
        return exit_failed;
    }
    print_line(standard_output, "マウスドライバを常駐しました");
    return exit_done;
}
