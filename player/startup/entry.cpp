#include "machine/system/program.h"
#include "player/control/main_loop.h"
#include "player/drivers/driver_launch.h"
#include "player/drivers/shutdown.h"
#include "player/files/config_reader.h"
#include "player/startup/command_line.h"

namespace {

constexpr int normal_end_status = 0;

}

int dos_main(int argc, char* argv[])
{
    handle_command_line(argc, argv);
    read_config(argv[0]);
    start_drivers();
    run_player_loop();
    shut_down();
    return normal_end_status;
}
