#include "player/files/player_state.h"

Playlist playlist;
PlaySettings play_settings;

DriverTable driver_table = {
    {
        {nullptr, nullptr, {}},
        {"SOLANV3", "SOLANV3.EXE", {}},
        {"KIVRA", "KIVRA.COM", {}},
        {"TOLMA", "TOLMA.COM", {}},
        {"PERDIX", "PERDIX.COM", {}},
        {"VANTO", "VANTO.COM", {}},
        {"QUILLO", "QUILLO.COM", {}},
        {"MOUSE", "MOUSE.COM", {}},
    },
    {},
    0,
    0,
    {},
    {},
};

PlayerState player_state;
DosRegs regs_in;
DosRegs regs_out;
