// Timed register writes (S98 and VGM/VGZ logs, sequenced songs) played on our own YM2203 and YM2608.
#pragma once
#include <functional>
#include <memory>

#include "host/music_driver/song_decoder.h"
#include "host/opn/opn_chip.h"
#include "host/register_logs/register_log.h"
#include "host/register_logs/timed_writes.h"

using ChipMaker = std::function<std::unique_ptr<opn::Chip>(opn::ChipType, uint32_t clock)>;

// A decoder over an opened log; `make_chip` builds each chip the log names.
std::unique_ptr<SongDecoder> make_register_log_decoder(std::unique_ptr<register_logs::LogFormat> format, bool loop,
                                                       const ChipMaker& make_chip);
// A decoder over any source of timed writes: the chips of its layout, resampled and mixed.
std::unique_ptr<SongDecoder> make_timed_writes_decoder(std::unique_ptr<register_logs::TimedWrites> writes,
                                                       const ChipMaker& make_chip);
