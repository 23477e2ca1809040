// Feeds arbitrary bytes to the .FF and .PPC readers of the .M songs' companion files, seeded with
// the demo songs' own bank and voice file, and checks what they accept.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "host/m_songs/companions/adpcm_bank.h"
#include "host/m_songs/companions/voice_file.h"

namespace {

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "companion reader: %s\n", what);
    std::abort();
}

void check_voice_file(std::span<const std::uint8_t> bytes)
{
    auto file = m_songs::read_voice_file(bytes);
    if (!file)
        return;
    require(file->voices.size() * m_songs::voice_file_record_bytes == bytes.size(), "a voice for each record");
    for (size_t number = 0; number < file->voices.size(); ++number) {
        require(file->voices[number].number == static_cast<int>(number), "voices numbered by their record");
        require(file->voices[number].name.size() <= 7, "a label within its record");
    }
}

void check_adpcm_bank(std::span<const std::uint8_t> bytes)
{
    auto bank = m_songs::read_adpcm_bank(bytes);
    if (!bank)
        return;
    require(bank->end_unit >= m_songs::adpcm_bank_first_unit && bank->end_unit <= m_songs::adpcm_memory_units,
            "the end within the memory");
    require(bank->data.size() == size_t{bank->end_unit - m_songs::adpcm_bank_first_unit} * m_songs::adpcm_unit_bytes,
            "the data the end asks for");
    for (const m_songs::BankSample& sample : bank->samples)
        require(!sample.present() || (sample.start_unit >= m_songs::adpcm_bank_first_unit &&
                                      sample.start_unit <= sample.stop_unit && sample.stop_unit < bank->end_unit),
                "every sample inside the data");
    std::vector<std::uint8_t> image = m_songs::adpcm_memory_image(*bank, "FUZZ.PPC");
    require(image.size() == size_t{bank->end_unit} * m_songs::adpcm_unit_bytes, "the image up to the end unit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    check_voice_file(bytes);
    check_adpcm_bank(bytes);
    return 0;
}
