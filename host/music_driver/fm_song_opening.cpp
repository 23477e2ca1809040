// The probe's entry for register logs, and the player of any FM song's timed writes on our own
// YM2203 and YM2608, a YM2608's rhythm section with the drums found for the song.
#include <algorithm>
#include <memory>

#include "host/music_driver/register_log_decoder.h"
#include "host/music_driver/rhythm_drums.h"
#include "host/music_driver/song_writes.h"

OpenedSong play_timed_writes(OpenedWrites opened, const SongRequest& request)
{
    OpenedSong song;
    song.result = opened.result;
    song.claimed = opened.claimed;
    song.notices = std::move(opened.notices);
    if (opened.result != SongOpenResult::ok || !opened.writes)
        return song;
    const std::vector<register_logs::LogChip>& chips = opened.writes->layout().chips;
    bool has_rhythm = std::any_of(chips.begin(), chips.end(), [](const register_logs::LogChip& chip) {
        return chip.type == opn::ChipType::ym2608;
    });
    auto drums = std::make_shared<const RhythmDrums>(has_rhythm ? find_rhythm_drums(request.host_path) : RhythmDrums{});
    if (!drums->notice.empty())
        song.notices.push_back(drums->notice);
    ChipMaker make_chip = [drums](opn::ChipType type, uint32_t clock) {
        std::unique_ptr<opn::Chip> chip = opn::make_chip(type, clock);
        load_rhythm_drums(*chip, *drums);
        return chip;
    };
    song.decoder = make_timed_writes_decoder(std::move(opened.writes), make_chip);
    return song;
}

OpenedSong open_fm_music(const std::string& bytes, const SongRequest& request)
{
    return play_timed_writes(open_register_log_writes(bytes, request), request);
}
