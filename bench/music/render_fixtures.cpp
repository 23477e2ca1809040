/*
 * Builds the starting material for a damage campaign over music files: a list of seeds, each
 * holding a set of files by name, which one is played, which one is damaged, and which header
 * fields in it matter. campaign_seeds takes part of the material from a directory of demo music
 * and assembles the rest byte by byte from small format builders. Each builder is paired with a
 * field list whose offsets must agree with the layout it writes, so the two have to change
 * together. The builders share the helpers that write little-endian numbers and text into a
 * growing buffer.
 */
#include "bench/music/render_fixtures.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "host/demo_music/gzip_stored.h"

namespace {

namespace fs = std::filesystem;

// Writes the low `width` bytes of the value, lowest byte first, and grows the buffer with zeros
// when the write would pass its end. It never shrinks the buffer. Writing 0x0104 with width 2 at
// 58 stores 0x04 at 58 and 0x01 at 59. The width must not exceed 4, since a wider loop would shift
// a 32-bit value by 32 or more.
void put(Bytes& bytes, size_t at, uint32_t value, int width)
{
    if (bytes.size() < at + static_cast<size_t>(width))
        bytes.resize(at + static_cast<size_t>(width));
    for (int index = 0; index < width; ++index)
        bytes[at + static_cast<size_t>(index)] = static_cast<unsigned char>(value >> (8 * index));
}

// No terminator or padding is written. A short text leaves the rest of its field as it was, which
// is zero in a freshly grown buffer.
void put_text(Bytes& bytes, size_t at, std::string_view text)
{
    if (bytes.size() < at + text.size())
        bytes.resize(at + text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
}

void append(Bytes& bytes, std::initializer_list<unsigned> values)
{
    for (unsigned value : values)
        bytes.push_back(static_cast<unsigned char>(value));
}

std::vector<HeaderField> fields(std::initializer_list<HeaderField> list)
{
    return std::vector<HeaderField>(list);
}

// VGM: the chip clocks, the lengths, and the offsets (each counted from its own field).
std::vector<HeaderField> vgm_fields()
{
    std::vector<HeaderField> list = fields({{0x08, 4},
                                            {0x0C, 4},
                                            {0x10, 4},
                                            {0x18, 4},
                                            {0x20, 4},
                                            {0x24, 4},
                                            {0x28, 2},
                                            {0x2A, 1},
                                            {0x2B, 1},
                                            {0x2C, 4},
                                            {0x30, 4},
                                            {0x44, 4},
                                            {0x48, 4},
                                            {0x7C, 1},
                                            {0x7E, 1},
                                            {0x7F, 1}});
    // The last member is the base that the stored value is added to, here the field's own
    // position. A value of 0x0C at 0x34 therefore points to 0x40.
    for (size_t pointer : {0x04, 0x14, 0x1C, 0x34, 0xBC})
        list.push_back({pointer, 4, false, static_cast<long>(pointer)});
    return list;
}

std::vector<HeaderField> s98_fields()
{
    // The three entries with an explicit base of 0 hold positions counted from the start of the
    // file.
    return fields({{0x03, 1},
                   {0x04, 4},
                   {0x08, 4},
                   {0x0C, 4},
                   {0x10, 4, false, 0},
                   {0x14, 4, false, 0},
                   {0x18, 4, false, 0},
                   {0x1C, 4},
                   {0x20, 4},
                   {0x24, 4},
                   {0x28, 4},
                   {0x30, 4},
                   {0x34, 4}});
}

// A classic module: each sample's length, finetune, volume and loop (in words, big-endian), the
// order count, the restart position and the orders.
std::vector<HeaderField> mod_fields()
{
    std::vector<HeaderField> list = fields({{950, 1}, {951, 1}});
    for (size_t sample = 0; sample < 31; ++sample) {
        // Sample headers are 30 bytes each and follow the 20-byte title. The last one, sample 30,
        // starts at 920 and ends at 949, just before the order count at 950.
        size_t at = 20 + 30 * sample;
        for (HeaderField field : {HeaderField{at + 22, 2, true}, HeaderField{at + 24, 1}, HeaderField{at + 25, 1},
                                  HeaderField{at + 26, 2, true}, HeaderField{at + 28, 2, true}})
            list.push_back(field);
    }
    // The order table has 128 entries; the first eight are enough to reach the start of the song.
    for (size_t order = 0; order < 8; ++order)
        list.push_back({952 + order, 1});
    return list;
}

// A compiled .M song: its format byte and the pointers of its header (counted from offset 1).
std::vector<HeaderField> m_song_fields()
{
    std::vector<HeaderField> list = fields({{0, 1}});
    // The thirteen pointers are two bytes each and lie back to back from offset 1 to offset 26.
    for (size_t pointer = 0; pointer < 13; ++pointer)
        list.push_back({1 + 2 * pointer, 2, false, 1});
    return list;
}

// Every little-endian word of a companion's first `span` bytes.
std::vector<HeaderField> words_of(size_t span)
{
    std::vector<HeaderField> list;
    // The bound keeps each word wholly inside the span, so an odd last byte is left out: a span of
    // 5 gives offsets 0 and 2, and a span of 0 or 1 gives an empty list.
    for (size_t at = 0; at + 2 <= span; at += 2)
        list.push_back({at, 2});
    return list;
}

// A tracker module in the extended format: two channels, one pattern of four rows playing one
// looped square-wave sample.
Bytes xm_module()
{
    Bytes bytes;
    put_text(bytes, 0, "Extended Module: campaign");
    put(bytes, 37, 0x1A, 1);
    put_text(bytes, 38, "campaign");
    put(bytes, 58, 0x0104, 2);
    // The header size counts from its own field, so the first pattern starts at 60 + 276 = 336.
    // xm_fields relies on that position.
    put(bytes, 60, 276, 4);
    put(bytes, 64, 1, 2);    // orders
    put(bytes, 66, 0, 2);    // restart
    put(bytes, 68, 2, 2);    // channels
    put(bytes, 70, 1, 2);    // patterns
    put(bytes, 72, 1, 2);    // instruments
    put(bytes, 74, 1, 2);    // linear frequencies
    put(bytes, 76, 6, 2);    // tempo
    put(bytes, 78, 125, 2);  // beats a minute
    bytes.resize(60 + 276);  // the order table is zero: pattern 0
    Bytes rows = {0x31, 0x01, 0x40, 0x00, 0x00, 0x80, 0x80, 0x35, 0x01, 0x80, 0x80, 0x80, 0x80, 0x80};
    // Passing the current size as the offset makes put append. The pattern header is 9 bytes long:
    // this length (4), the packing type (1), the row count (2) and the packed size (2).
    put(bytes, bytes.size(), 9, 4);
    append(bytes, {0});
    put(bytes, bytes.size(), 4, 2);
    put(bytes, bytes.size(), static_cast<uint32_t>(rows.size()), 2);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    size_t instrument = bytes.size();
    put(bytes, instrument, 263, 4);
    put_text(bytes, instrument + 4, "square");
    put(bytes, instrument + 27, 1, 2);   // samples
    put(bytes, instrument + 29, 40, 4);  // sample header size
    // Growing to the full instrument size zeroes the rest of the header, including the table that
    // maps notes to samples, so each note uses sample 0.
    bytes.resize(instrument + 263);
    Bytes wave;
    for (int index = 0; index < 32; ++index)
        wave.push_back(index < 16 ? 0x30 : 0xD0);
    size_t sample = bytes.size();
    put(bytes, sample, static_cast<uint32_t>(wave.size()), 4);
    put(bytes, sample + 4, 0, 4);
    // The loop starts at 0 and is as long as the wave, so all 32 bytes repeat.
    put(bytes, sample + 8, static_cast<uint32_t>(wave.size()), 4);
    put(bytes, sample + 12, 48, 1);    // volume
    put(bytes, sample + 14, 0x01, 1);  // forward loop, 8-bit
    put(bytes, sample + 15, 0x80, 1);  // panning
    bytes.resize(sample + 40);
    // The differences restart from zero for the sample. The wave is sixteen bytes of 48 and then
    // sixteen of -48, so the stored bytes are 0x30, fifteen zeros, 0xA0 (-96) and fifteen zeros.
    signed char last = 0;
    for (unsigned char value : wave) {
        auto current = static_cast<signed char>(value);
        bytes.push_back(static_cast<unsigned char>(current - last));  // stored as differences
        last = current;
    }
    return bytes;
}

std::vector<HeaderField> xm_fields()
{
    // The entries from 336 on describe the first pattern's header. They are fixed offsets that
    // hold while the size written at 60 stays 276.
    return fields({{58, 2},
                   {60, 4, false, 60},
                   {64, 2},
                   {66, 2},
                   {68, 2},
                   {70, 2},
                   {72, 2},
                   {74, 2},
                   {76, 2},
                   {78, 2},
                   {80, 1},
                   {336, 4},
                   {340, 1},
                   {341, 2},
                   {343, 2}});
}

// A PSG VGM for the console decoder: three tones changing each half second, looping from the start.
Bytes psg_vgm()
{
    Bytes bytes(0x40, 0);
    put_text(bytes, 0, "Vgm ");
    put(bytes, 0x08, 0x150, 4);
    put(bytes, 0x0C, 3579545, 4);
    put(bytes, 0x28, 0x0009, 2);
    put(bytes, 0x2A, 16, 1);
    put(bytes, 0x34, 0x40 - 0x34, 4);
    for (unsigned step = 0; step < 8; ++step) {
        // Each 0x50 sends one byte to the PSG. The first two set the first tone's period, low four
        // bits and then the upper six, giving 128 plus the low bits. The mask keeps the step from
        // spilling into the bits that select the register: step 7 gives 21, masked to 5. 0x90 sets
        // that channel to full volume, while 0xBF and 0xDF mute the second and third.
        append(bytes, {0x50, 0x80u | (step * 3 & 0x0F), 0x50, 0x08, 0x50, 0x90, 0x50, 0xBF, 0x50, 0xDF});
        append(bytes, {0x61, 0x22, 0x56});  // 22050 samples
    }
    append(bytes, {0x66});
    // The end offset depends on the finished size, so it is written after the commands: 64 header
    // bytes and 105 command bytes make 169, and 165 is stored.
    put(bytes, 0x04, static_cast<uint32_t>(bytes.size() - 4), 4);
    put(bytes, 0x18, 8 * 22050, 4);
    // The loop offset counts from its own field and leads back to 0x40, the first command. The
    // loop length therefore equals the total length, 8 × 22050 = 176400 samples, or four seconds
    // at 44100 Hz.
    put(bytes, 0x1C, 0x40 - 0x1C, 4);
    put(bytes, 0x20, 8 * 22050, 4);
    return bytes;
}

// NES music: an init routine that starts the first square channel, and a play routine that returns.
Bytes nsf_music()
{
    Bytes bytes(0x80, 0);
    put_text(bytes, 0, "NESM\x1A");
    put(bytes, 5, 1, 1);
    put(bytes, 6, 2, 1);  // songs
    put(bytes, 7, 1, 1);
    put(bytes, 8, 0x8000, 2);
    put(bytes, 10, 0x8000, 2);
    // The play address is the final 0x60 (return) of the init code, 20 bytes after the load
    // address 0x8000. Adding or removing code bytes before it means moving this address too.
    put(bytes, 12, 0x8014, 2);
    put_text(bytes, 0x0E, "campaign");
    // The play periods are in microseconds: about 60 calls a second for NTSC and 50 for PAL.
    put(bytes, 0x6E, 16666, 2);
    put(bytes, 0x78, 20000, 2);
    // The channels are enabled through 0x4015 first. The period is then 0x0FD, which gives 1789773
    // / (16 × 254), about 440 Hz on NTSC.
    append(bytes, {0xA9, 0x0F, 0x8D, 0x15, 0x40, 0xA9, 0xBF, 0x8D, 0x00, 0x40, 0xA9,
                   0xFD, 0x8D, 0x02, 0x40, 0xA9, 0x08, 0x8D, 0x03, 0x40, 0x60});
    return bytes;
}

std::vector<HeaderField> nsf_fields()
{
    // nsf_music leaves the bank bytes from 0x70 to 0x77 at zero, which means no bank switching;
    // the list names the first two and the last.
    return fields({{5, 1},
                   {6, 1},
                   {7, 1},
                   {8, 2},
                   {10, 2},
                   {12, 2},
                   {0x6E, 2},
                   {0x70, 1},
                   {0x71, 1},
                   {0x77, 1},
                   {0x78, 2},
                   {0x7A, 1},
                   {0x7B, 1}});
}

// Game Boy music: an init routine that sounds the first channel, a play routine that returns.
Bytes gbs_music()
{
    Bytes bytes(0x70, 0);
    put_text(bytes, 0, "GBS");
    put(bytes, 3, 1, 1);
    put(bytes, 4, 2, 1);
    put(bytes, 5, 1, 1);
    put(bytes, 6, 0x0400, 2);
    put(bytes, 8, 0x0400, 2);
    // Seven load-and-store pairs of four bytes each precede the closing 0xC9 (return), so play
    // points at offset 28, that return.
    put(bytes, 10, 0x0400 + 28, 2);
    put(bytes, 12, 0xFFFE, 2);
    put_text(bytes, 0x10, "campaign");
    // The order matters: the write to 0x26 powers the sound unit, which ignores most other sound
    // registers while it is off, and the write to 0x14 comes last because it triggers the note
    // with the settings made before it.
    append(bytes, {0x3E, 0x80, 0xE0, 0x26, 0x3E, 0x77, 0xE0, 0x24, 0x3E, 0xFF, 0xE0, 0x25, 0x3E, 0x80, 0xE0,
                   0x11, 0x3E, 0xF0, 0xE0, 0x12, 0x3E, 0x00, 0xE0, 0x13, 0x3E, 0x87, 0xE0, 0x14, 0xC9});
    return bytes;
}

std::vector<HeaderField> gbs_fields()
{
    return fields({{3, 1}, {4, 1}, {5, 1}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 1}, {15, 1}});
}

// A sound-processor memory image with its text tag: the processor runs through empty memory.
Bytes spc_music()
{
    // The image is a 0x100-byte header, 64 KiB of memory, the DSP registers from 0x10100 and, at
    // the very end, 64 bytes of extra memory from 0x101C0.
    Bytes bytes(0x10200, 0);
    put_text(bytes, 0, "SNES-SPC700 Sound File Data v0.30");
    put(bytes, 0x21, 26, 1);
    put(bytes, 0x22, 26, 1);
    put(bytes, 0x23, 26, 1);  // a tag follows
    put(bytes, 0x24, 30, 1);
    // Execution starts at 0x0200. The memory there is zero, and a zero byte is the processor's
    // no-operation instruction.
    put(bytes, 0x25, 0x0200, 2);
    put(bytes, 0x2B, 0xEF, 1);
    put_text(bytes, 0x2E, "campaign");
    // The tag's play time (seconds) and fade (milliseconds) are decimal text, not binary numbers,
    // so their fields in spc_fields are three and four characters wide.
    put_text(bytes, 0xA9, "5");
    put_text(bytes, 0xAC, "1000");
    for (size_t at = 0x101C0; at < 0x10200; ++at)
        bytes[at] = 0xFF;
    // Sets the flag that disables echo writes, so the DSP does not write echo data over the memory
    // image.
    put(bytes, 0x10100 + 0x6C, 0x20, 1);
    return bytes;
}

std::vector<HeaderField> spc_fields()
{
    return fields({{0x23, 1},
                   {0x25, 2},
                   {0x27, 1},
                   {0x28, 1},
                   {0x29, 1},
                   {0x2A, 1},
                   {0x2B, 1},
                   {0xA9, 3},
                   {0xAC, 4},
                   {0x10100 + 0x0C, 1},
                   {0x10100 + 0x4C, 1},
                   {0x10100 + 0x5D, 1},
                   {0x10100 + 0x6C, 1},
                   {0x10100 + 0x7D, 1}});
}

// A Mega Drive log with its header: FM and PSG writes, one frame's wait at a time.
Bytes gym_music()
{
    Bytes bytes(0x1AC, 0);
    put_text(bytes, 0, "GYMX");
    put_text(bytes, 4, "campaign");
    for (int frame = 0; frame < 120; ++frame) {
        append(bytes, {0x03, 0x80u | (frame & 0x0F), 0x03, 0x08, 0x03, 0x90});
        // Each frame keys the first FM channel off and on again, so the note restarts. 0xA4 is
        // written before 0xA0 because the chip holds the high part of the frequency until the low
        // part arrives. The closing zero byte is the frame's wait.
        append(bytes, {0x01, 0x28, 0x00, 0x01, 0x30, 0x71, 0x01, 0x40, 0x10, 0x01, 0xA4, 0x22, 0x01, 0xA0, 0x69, 0x01,
                       0x28, 0xF0, 0x00});
    }
    return bytes;
}

std::vector<HeaderField> gym_fields()
{
    return fields({{0x1A4, 4}, {0x1A8, 4}});
}

// MSX music: an init routine that sets the PSG's first tone, a play routine that returns.
Bytes kss_music()
{
    Bytes bytes;
    put_text(bytes, 0, "KSCC");
    Bytes code = {0x3E, 0x07, 0xD3, 0xA0, 0x3E, 0x3E, 0xD3, 0xA1, 0x3E, 0x08, 0xD3, 0xA0, 0x3E,
                  0x0F, 0xD3, 0xA1, 0x3E, 0x00, 0xD3, 0xA0, 0x3E, 0xFE, 0xD3, 0xA1, 0xC9};
    put(bytes, 4, 0x0100, 2);
    put(bytes, 6, static_cast<uint32_t>(code.size()), 2);
    put(bytes, 8, 0x0100, 2);
    // The play address is the last code byte, 0xC9 (return): 0x0100 + 25 - 1 = 0x0118.
    put(bytes, 10, 0x0100 + static_cast<uint32_t>(code.size()) - 1, 2);
    put(bytes, 12, 0, 1);
    put(bytes, 13, 0, 1);
    put(bytes, 14, 0, 1);
    // These zero writes also stretch the buffer to the full 16-byte header. The code is inserted
    // at the end, so it would land too early if the header were shorter.
    put(bytes, 15, 0, 1);
    bytes.insert(bytes.end(), code.begin(), code.end());
    return bytes;
}

std::vector<HeaderField> kss_fields()
{
    return fields({{4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 1}, {13, 1}, {14, 1}, {15, 1}});
}

// Atari music: the text header, then one block of 6502 code that sets the first POKEY voice.
Bytes sap_music(std::vector<HeaderField>& fields_out)
{
    std::string header = "SAP\r\nAUTHOR \"campaign\"\r\nNAME \"campaign\"\r\nSONGS 2\r\nDEFSONG 0\r\nTYPE B\r\n"
                         "INIT 2000\r\nPLAYER 2010\r\nFASTPLAY 312\r\nTIME 00:05.000\r\n";
    Bytes bytes(header.begin(), header.end());
    size_t block = bytes.size();
    // The block header is the 0xFFFF marker, then the first and last addresses, both inclusive:
    // 0x2000 to 0x2010 is 17 bytes, which must match the code below. The INIT and PLAYER lines
    // name these same two addresses in hexadecimal, and the byte at 0x2010 is a return.
    append(bytes, {0xFF, 0xFF, 0x00, 0x20, 0x10, 0x20});
    append(bytes,
           {0xA9, 0xAF, 0x8D, 0x01, 0xD2, 0xA9, 0x40, 0x8D, 0x00, 0xD2, 0x60, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0x60});
    fields_out = {{block + 2, 2}, {block + 4, 2}};
    for (std::string_view name : {"SONGS ", "DEFSONG ", "INIT ", "PLAYER ", "FASTPLAY ", "TIME "}) {
        // The search result is used unchecked, so each keyword in the list must occur in the
        // header with its trailing space. A width of 2 covers "20" of "2000", but for a one-digit
        // value such as "2" it also takes in the carriage return.
        size_t at = header.find(name);
        fields_out.push_back({at + name.size(), name == "TIME " ? 4 : 2});  // text digits, damaged as bytes
    }
    return bytes;
}

// An AdLib capture in the DOSBox format, version 2: one note on the first channel for a second.
Bytes dro_music()
{
    Bytes bytes;
    put_text(bytes, 0, "DBRAWOPL");
    put(bytes, 8, 2, 2);
    put(bytes, 10, 0, 2);
    // The first byte of each pair below is an index into this table, not a register number: index
    // 9 selects 0xB0 and index 10 selects 0xC0. The two delay codes lie outside the table's range.
    Bytes codes = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xA0, 0xB0, 0xC0};
    // The key-on write (index 9, value 0x31) follows all the voice settings. A short delay lasts
    // its value plus one millisecond, so the four 0xFF delays hold the note for 1024 ms before
    // 0x11 clears the key-on bit.
    Bytes pairs = {0,  0x01, 1, 0x01, 2,    0x10, 3,    0x00, 4,    0xF0, 5,    0xF0, 6, 0x77, 7,    0x77, 8, 0x98,
                   10, 0x01, 9, 0x31, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 9, 0x11, 0xFE, 0x40};
    // The length is counted in pairs, not bytes: 17 here.
    put(bytes, 12, static_cast<uint32_t>(pairs.size() / 2), 4);
    put(bytes, 16, 1100, 4);
    put(bytes, 20, 0, 1);     // an OPL2
    put(bytes, 21, 0, 1);     // interleaved
    put(bytes, 22, 0, 1);     // not compressed
    put(bytes, 23, 0xFE, 1);  // short delay code
    put(bytes, 24, 0xFF, 1);  // long delay code
    put(bytes, 25, static_cast<uint32_t>(codes.size()), 1);
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    bytes.insert(bytes.end(), pairs.begin(), pairs.end());
    return bytes;
}

std::vector<HeaderField> dro_fields()
{
    return fields({{8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}});
}

// Makes a seed with a single file that is both played and damaged. The bytes are taken by value,
// so callers that pass a demo file keep their own copy.
CampaignSeed one_file(const std::string& group, const std::string& name, Bytes bytes, std::vector<HeaderField> list)
{
    CampaignSeed seed;
    seed.group = group;
    seed.played = seed.damaged = name;
    seed.files[name] = std::move(bytes);
    seed.fields = std::move(list);
    return seed;
}

}  // namespace

std::vector<CampaignSeed> campaign_seeds(const std::string& demo_music_directory)
{
    // Directory order is unspecified; the map sorts by name, which keeps the order of the seeds
    // the same from run to run.
    std::map<std::string, Bytes> demo;
    for (const auto& entry : fs::directory_iterator(demo_music_directory))
        demo[entry.path().filename()] = read_bytes(entry.path());
    std::vector<CampaignSeed> seeds;
    for (const auto& [name, bytes] : demo) {
        std::string extension = fs::path(name).extension();
        // Upper-casing lets the extension tests below accept either case. The full-name tests, and
        // the .M, .FF and .PPC tests further down, compare the name as it stands.
        for (char& letter : extension)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        if (extension == ".MOD")
            seeds.push_back(one_file("MOD", name, bytes, mod_fields()));
        else if (name == "PSGTUNE.VGM")
            seeds.push_back(one_file("VGM-PSG", name, bytes, vgm_fields()));
        else if (name == "PSGTUNE.VGZ")
            seeds.push_back(one_file("VGZ-PSG", name, bytes, vgm_fields()));
        else if (name == "FMTUNE.VGM") {
            seeds.push_back(one_file("VGM-FM", name, bytes, vgm_fields()));
            // The compressed twin is built in memory from the same bytes, under a name of its own.
            seeds.push_back(one_file("VGZ-FM", "FMTUNE.VGZ", gzip_stored(bytes), vgm_fields()));
        } else if (extension == ".S98")
            seeds.push_back(one_file("S98", name, bytes, s98_fields()));
        else if (extension == ".RAW")
            seeds.push_back(one_file("RAW", name, bytes, fields({{8, 2}})));
    }
    // A .M song plays with its companions beside it; each is damaged in turn, the song kept whole.
    for (const auto& [name, bytes] : demo) {
        if (fs::path(name).extension() != ".M")
            continue;
        CampaignSeed song = one_file("M", name, bytes, m_song_fields());
        for (const auto& [other, other_bytes] : demo) {
            std::string extension = fs::path(other).extension();
            // Voices belong to one song and must share its stem: A.M takes A.FF but not B.FF. A
            // .PPC file goes with every song.
            bool voices = extension == ".FF" && fs::path(other).stem() == fs::path(name).stem();
            if (voices || extension == ".PPC")
                song.files[other] = other_bytes;
        }
        // Added after the companions are gathered, so that the seed which damages the song itself
        // also carries them.
        seeds.push_back(song);
        for (const auto& [other, other_bytes] : song.files) {
            if (other == name)
                continue;
            // The copy still plays the song with the same files; the group, the damaged file and
            // its fields are what change.
            CampaignSeed companion = song;
            companion.group = fs::path(other).extension().string().substr(1);
            companion.damaged = other;
            // At most the first 0x420 bytes are listed, which is 528 words; a smaller companion is
            // covered up to its own size.
            companion.fields = words_of(std::min<size_t>(other_bytes.size(), 0x420));
            seeds.push_back(companion);
        }
    }
    seeds.push_back(one_file("VGM-PSG", "LOOPING.VGM", psg_vgm(), vgm_fields()));
    seeds.push_back(one_file("VGZ-PSG", "LOOPING.VGZ", gzip_stored(psg_vgm()), vgm_fields()));
    seeds.push_back(one_file("XM", "SQUARE.XM", xm_module(), xm_fields()));
    seeds.push_back(one_file("NSF", "SQUARE.NSF", nsf_music(), nsf_fields()));
    seeds.push_back(one_file("GBS", "SQUARE.GBS", gbs_music(), gbs_fields()));
    seeds.push_back(one_file("SPC", "EMPTY.SPC", spc_music(), spc_fields()));
    seeds.push_back(one_file("GYM", "TONES.GYM", gym_music(), gym_fields()));
    seeds.push_back(one_file("KSS", "SQUARE.KSS", kss_music(), kss_fields()));
    std::vector<HeaderField> sap_list;
    // Called in its own statement because it fills `sap_list`. Inside the call below, the list
    // could be copied before it was filled, since the order in which arguments are evaluated is
    // not fixed.
    Bytes sap = sap_music(sap_list);
    seeds.push_back(one_file("SAP", "SQUARE.SAP", sap, sap_list));
    seeds.push_back(one_file("DRO", "NOTE.DRO", dro_music(), dro_fields()));
    return seeds;
}
