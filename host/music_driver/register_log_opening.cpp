// The probe's entry for register logs: S98, and VGM/VGZ files that use the YM2203 or YM2608.
#include <algorithm>
#include <memory>

#include "host/music_driver/register_log_decoder.h"
#include "host/music_driver/rhythm_drums.h"
#include "host/register_logs/log_opening.h"

OpenedSong open_register_log_music(const std::string& bytes, const SongRequest& request)
{
    OpenedSong song;
    register_logs::OpenedLog log = register_logs::open_register_log(bytes, largest_song_bytes);
    switch (log.result) {
    case register_logs::LogOpenResult::ok: break;
    case register_logs::LogOpenResult::too_large: song.result = SongOpenResult::not_enough_memory; return song;
    case register_logs::LogOpenResult::not_a_log: return song;
    case register_logs::LogOpenResult::damaged: song.claimed = true; return song;
    }
    // A log holds one song: number 1.
    if (track_index_for(request, 1) < 0) {
        song.result = SongOpenResult::number_out_of_range;
        return song;
    }
    const std::vector<register_logs::LogChip>& chips = log.format->layout().chips;
    bool has_rhythm = std::any_of(chips.begin(), chips.end(),
                                  [](const register_logs::LogChip& chip) { return chip.type == opn::ChipType::ym2608; });
    auto drums = std::make_shared<const RhythmDrums>(has_rhythm ? find_rhythm_drums(request.host_path) : RhythmDrums{});
    if (!drums->notice.empty()) song.notices.push_back(drums->notice);
    ChipMaker make_chip = [drums](opn::ChipType type, uint32_t clock) {
        std::unique_ptr<opn::Chip> chip = opn::make_chip(type, clock);
        load_rhythm_drums(*chip, *drums);
        return chip;
    };
    song.decoder = make_register_log_decoder(std::move(log.format), request.loop, make_chip);
    song.result = SongOpenResult::ok;
    return song;
}
