/*
 * Reads a PZI bank and turns its 8-bit samples into 16-bit voices. read_pzi_bank bounds each
 * sample's start and length against the data but stores the loop points as they come. pzi_voices
 * relies on those bounds when it indexes the data, and does the checking of the loop points
 * itself.
 */
#include "host/pcm_sources/pzi_bank.h"

#include <algorithm>
#include <string_view>

namespace pcm_sources {
namespace {

constexpr std::string_view identity = "PZI1";
constexpr size_t table_offset = 0x20;
constexpr size_t entry_bytes = 18;

}  // namespace

std::optional<PziBank> read_pzi_bank(std::span<const uint8_t> bytes)
{
    if (bytes.size() < pzi_header_bytes || !std::equal(identity.begin(), identity.end(), bytes.begin()))
        return std::nullopt;
    PziBank bank;
    auto data = bytes.subspan(pzi_header_bytes);
    bank.data.assign(data.begin(), data.end());
    for (int number = 0; number < bank_voices; ++number) {
        size_t entry = table_offset + entry_bytes * static_cast<size_t>(number);
        uint32_t start = little_endian(bytes, entry, 4);
        uint64_t length = little_endian(bytes, entry + 4, 4);
        // An empty entry is skipped before the range check, so it never touches the damage record.
        if (length == 0 || !fit_inside(start, length, data.size(), bank.damage))
            continue;
        PziSample& sample = bank.samples[static_cast<size_t>(number)];
        sample.start = start;
        sample.length = static_cast<uint32_t>(length);
        sample.loop_start = little_endian(bytes, entry + 8, 4);
        sample.loop_end = little_endian(bytes, entry + 12, 4);
        sample.rate = static_cast<uint16_t>(little_endian(bytes, entry + 16, 2));
    }
    return bank;
}

PcmVoiceBank pzi_voices(const PziBank& bank)
{
    PcmVoiceBank voices;
    for (size_t number = 0; number < bank.samples.size(); ++number) {
        const PziSample& sample = bank.samples[number];
        if (!sample.present())
            continue;
        PcmVoice& voice = voices.voices[number];
        voice.frames.resize(sample.length);
        // Unsigned bytes centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (uint32_t i = 0; i < sample.length; ++i)
            voice.frames[i] = static_cast<int16_t>((bank.data[sample.start + i] - 128) * 256);
        voice.rate = sample.rate != 0 ? sample.rate : default_sample_rate;
        // Only both fields together mean no loop. With a length of 1000, a start of 200 and an end
        // of FFFFFFFFh, the end is clipped and the loop runs from 200 to 1000.
        bool looped = !(sample.loop_start == pzi_no_loop && sample.loop_end == pzi_no_loop);
        uint32_t loop_end = std::min(sample.loop_end, sample.length);
        // A loop that is empty after clipping is dropped, and the voice keeps its default loop
        // fields.
        if (looped && sample.loop_start < loop_end) {
            voice.loop_start = sample.loop_start;
            voice.loop_end = loop_end;
        }
    }
    return voices;
}

}  // namespace pcm_sources
