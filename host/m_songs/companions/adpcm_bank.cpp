/*
 * Checks a .PPC bank and unpacks it, and builds from it the sample memory that a loader would
 * leave. read_adpcm_bank refuses a bank whose addresses do not fit, so what it returns can be laid
 * out without further tests. adpcm_memory_image writes the work area first and appends the data,
 * which puts the data at the unit its sample addresses count from. Both sides store words low byte
 * first.
 */
#include "host/m_songs/companions/adpcm_bank.h"

#include <algorithm>
#include <cstring>

#include "machine/base/shift_jis.h"

namespace m_songs {

namespace {

constexpr char identity_start[] = "ADPCM ";  // all the original loader checks of the identity
constexpr size_t identity_bytes = 30;
constexpr size_t end_unit_offset = 0x1E;
constexpr size_t table_offset = 0x20;
constexpr size_t table_bytes = adpcm_bank_samples * 4;
// 30 + 2 + 1024 = 1056; with 128 bytes for the name the work area is used up to 1184, within the
// 1216 bytes below unit 26h.
constexpr size_t file_name_offset = identity_bytes + 2 + table_bytes;  // in the work area
constexpr size_t file_name_bytes = 128;
constexpr char loader_identity[identity_bytes + 1] = "ADPCM DATA                    ";

uint16_t word_at(std::span<const uint8_t> bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

std::optional<AdpcmBank> read_adpcm_bank(std::span<const uint8_t> bytes)
{
    // The size test comes first: the compare and the word reads below rely on a full header. The
    // identity's closing NUL is left out of the compare.
    if (bytes.size() < adpcm_bank_header_bytes ||
        std::memcmp(bytes.data(), identity_start, sizeof identity_start - 1) != 0)
        return std::nullopt;
    AdpcmBank bank;
    bank.end_unit = word_at(bytes, end_unit_offset);
    // An end below the first unit would make the subtraction below wrap to a huge size.
    if (bank.end_unit < adpcm_bank_first_unit || bank.end_unit > adpcm_memory_units)
        return std::nullopt;
    size_t data_bytes = size_t{bank.end_unit - adpcm_bank_first_unit} * adpcm_unit_bytes;
    // Bytes beyond the data are accepted and not copied. With an end unit of 28h the data is two
    // units, 64 bytes.
    if (bytes.size() - adpcm_bank_header_bytes < data_bytes)
        return std::nullopt;
    for (int number = 0; number < adpcm_bank_samples; ++number) {
        BankSample& sample = bank.samples[static_cast<size_t>(number)];
        size_t entry = table_offset + static_cast<size_t>(number) * 4;
        sample.start_unit = word_at(bytes, entry);
        sample.stop_unit = word_at(bytes, entry + 2);
        // An entry of two zeros is an absent sample and skips the range test. The stop unit is
        // included in the sample, so it must lie below the end unit, and a start equal to the stop
        // is a sample of one unit.
        if (sample.present() && (sample.start_unit < adpcm_bank_first_unit || sample.stop_unit < sample.start_unit ||
                                 sample.stop_unit >= bank.end_unit))
            return std::nullopt;
    }
    auto data = bytes.subspan(adpcm_bank_header_bytes, data_bytes);
    bank.data.assign(data.begin(), data.end());
    return bank;
}

std::vector<uint8_t> adpcm_memory_image(const AdpcmBank& bank, std::string_view file_name)
{
    // Filled with zeros, which also serve as the padding after the file name.
    std::vector<uint8_t> image(size_t{adpcm_bank_first_unit} * adpcm_unit_bytes, 0);
    std::memcpy(image.data(), loader_identity, identity_bytes);
    image[identity_bytes] = static_cast<uint8_t>(bank.end_unit);
    image[identity_bytes + 1] = static_cast<uint8_t>(bank.end_unit >> 8);
    for (size_t number = 0; number < bank.samples.size(); ++number) {
        uint8_t* entry = image.data() + identity_bytes + 2 + number * 4;
        entry[0] = static_cast<uint8_t>(bank.samples[number].start_unit);
        entry[1] = static_cast<uint8_t>(bank.samples[number].start_unit >> 8);
        entry[2] = static_cast<uint8_t>(bank.samples[number].stop_unit);
        entry[3] = static_cast<uint8_t>(bank.samples[number].stop_unit >> 8);
    }
    // The loader keeps the name without its path, NUL-padded, in upper case but for the second
    // bytes of Shift-JIS characters.
    size_t name_start = file_name.find_last_of("\\/:");
    std::string_view name = name_start == std::string_view::npos ? file_name : file_name.substr(name_start + 1);
    // Keeps at most 127 bytes, so a NUL always follows the name.
    name = name.substr(0, file_name_bytes - 1);
    bool second_byte = false;
    for (size_t index = 0; index < name.size(); ++index) {
        auto c = static_cast<uint8_t>(name[index]);
        // The second byte of a Shift-JIS character can have the value of a small letter, and
        // raising it would give another character: in 83h 61h 61h just the last byte becomes 41h.
        bool lower = !second_byte && c >= 'a' && c <= 'z';
        image[file_name_offset + index] = lower ? static_cast<uint8_t>(c - 'a' + 'A') : c;
        // A second byte is not tested as a lead, even if its value would pass for one.
        second_byte = !second_byte && is_shift_jis_lead(c);
    }
    image.insert(image.end(), bank.data.begin(), bank.data.end());
    return image;
}

}  // namespace m_songs
