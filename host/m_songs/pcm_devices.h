// The PCM sound sources beside the chip (docs/m-song-pcm.md): the 86 board's PCM with the PCM
// part's player, the 8-channel PCM mixer and the SSG-PCM drums, made for the banks a song loaded.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "host/m_songs/board_traits.h"
#include "host/m_songs/part_state.h"
#include "host/pcm_sources/eight_channel_pcm.h"
#include "host/pcm_sources/p86_bank.h"
#include "host/pcm_sources/pcm86_player.h"
#include "host/pcm_sources/pps_bank.h"
#include "host/pcm_sources/ssg_pcm_drums.h"

namespace m_songs {

// The banks a song's PCM parts play from; those left empty are missing or not played here.
struct PcmBanks {
    PcmRoute part_j = PcmRoute::adpcm_b;                                    // where part J sounds
    std::shared_ptr<const pcm_sources::P86Bank> board_pcm;                  // part J on the 86 board's PCM
    std::shared_ptr<const pcm_sources::PcmVoiceBank> emulated;              // part J on the mixer
    std::array<std::shared_ptr<const pcm_sources::PcmVoiceBank>, 2> mixer;  // the 8-channel parts
    std::shared_ptr<const pcm_sources::PpsBank> drums;                      // the rhythm part's SSG-PCM drums
    bool mixer_parts = false;  // the board plays the 8-channel parts (standard, -86)
};

struct PcmDevices {
    std::unique_ptr<pcm_sources::Pcm86> board_pcm;
    std::unique_ptr<pcm_sources::Pcm86Player> board_player;
    std::unique_ptr<pcm_sources::EightChannelPcm> mixer;
    std::unique_ptr<pcm_sources::SsgPcmDrums> drums;

    std::vector<register_logs::SideDevice*> side_devices() const;
};

// The devices the banks need on the board; nullptr when they need none.
std::unique_ptr<PcmDevices> make_pcm_devices(const PcmBanks& banks, const BoardTraits& traits);

}  // namespace m_songs
