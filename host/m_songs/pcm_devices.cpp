/*
 * Makes the sound devices for the banks a song loaded and hands them their banks. A device without
 * a bank is not made, and its pointer stays null; side_devices lists those that exist.
 */
#include "host/m_songs/pcm_devices.h"

#include "host/opn/tables.h"

namespace m_songs {

// The pointers are borrowed: they hold only as long as this PcmDevices keeps its devices.
std::vector<register_logs::SideDevice*> PcmDevices::side_devices() const
{
    std::vector<register_logs::SideDevice*> devices;
    if (board_pcm)
        devices.push_back(board_pcm.get());
    if (mixer)
        devices.push_back(mixer.get());
    if (drums)
        devices.push_back(drums.get());
    return devices;
}

std::unique_ptr<PcmDevices> make_pcm_devices(const PcmBanks& banks, const BoardTraits& traits)
{
    auto devices = std::make_unique<PcmDevices>();
    bool any = false;
    if (banks.part_j == PcmRoute::board_pcm && banks.board_pcm) {
        devices->board_pcm = std::make_unique<pcm_sources::Pcm86>();
        // The player works on the device it is given, so the device has to be made first.
        devices->board_player = std::make_unique<pcm_sources::Pcm86Player>(*devices->board_pcm);
        devices->board_player->set_bank(banks.board_pcm);
        any = true;
    }
    bool emulated = banks.part_j == PcmRoute::mixer && banks.emulated;
    // One loaded bank is enough for a mixer. Banks 0 and 1 serve the 8-channel parts and bank 2
    // part J, so both uses share one device.
    if (emulated || (banks.mixer_parts && (banks.mixer[0] || banks.mixer[1]))) {
        devices->mixer = std::make_unique<pcm_sources::EightChannelPcm>();
        for (int which = 0; which < 2; ++which)
            if (banks.mixer_parts)
                devices->mixer->set_bank(which, banks.mixer[static_cast<size_t>(which)]);
        if (emulated)
            devices->mixer->set_bank(2, banks.emulated);
        any = true;
    }
    if (banks.drums) {
        // One SSG channel's peak on the chip: the YM2203 sounds at half the YM2608.
        devices->drums = std::make_unique<pcm_sources::SsgPcmDrums>(traits.opna ? opn::ssg_full_scale
                                                                                : opn::ssg_full_scale / 2);
        devices->drums->set_bank(banks.drums);
        any = true;
    }
    return any ? std::move(devices) : nullptr;
}

}  // namespace m_songs
