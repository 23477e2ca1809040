// Writes the demo music into the directory named by its argument.
#include <cstdio>
#include <string>
#include <vector>

#include "host/demo_music/chip_tunes.h"
#include "host/demo_music/demo_tunes.h"
#include "host/demo_music/fm_tunes.h"
#include "host/demo_music/gzip_stored.h"
#include "host/demo_music/m_demo_songs.h"
#include "host/demo_music/module_writer.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written && !bytes.empty();
}

}  // namespace

// The .M demo songs as song text for the format's own compiler (a hand check of our writer).
// A song with 8-channel PCM parts is left out: the MML declares them in lines our text does not
// hold (docs/m-song-writer.md).
int write_song_texts(const std::string& directory)
{
    for (const MDemoSong& song : m_demo_songs()) {
        if (*song.mixer_letters != '\0')
            continue;
        std::string name = song.file_name;
        name = name.substr(0, name.find('.')) + ".MML";
        std::string text = m_demo_song_dos_text(song);
        if (!write_file(directory + "/" + name, std::vector<uint8_t>(text.begin(), text.end()))) {
            std::fprintf(stderr, "demo-music: cannot write %s/%s\n", directory.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--song-texts")
        return write_song_texts(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo-music <output directory>\n       demo-music --song-texts <directory>\n");
        return 2;
    }
    std::string directory = argv[1];
    struct Output {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Output> outputs = {
        {"MORNING.MOD", module_bytes(morning_tune())},
        {"FOREST.MOD", module_bytes(forest_tune())},
        {"BATTLE.MOD", module_bytes(battle_tune())},
        {"evening_harbour.mod", module_bytes(harbour_tune())},
        {"SUITE.MOD", module_bytes(suite_of_three())},
        {"PSGTUNE.VGM", psg_tune_bytes()},
        {"PSGTUNE.VGZ", gzip_stored(psg_tune_bytes())},
        {"OPLTUNE.RAW", opl_tune_bytes()},
        {"FMTUNE.VGM", opn_tune_vgm()},
        {"OPNATUNE.S98", opna_tune_s98()},
        {"DEMODRUM.PPC", demo_drum_bank()},
        {"LANTERN.P86", demo_lantern_bank()},
        {"MARKET.PZI", demo_market_bank()},
    };
    for (const MDemoSong& song : m_demo_songs()) {
        outputs.push_back({song.file_name, m_demo_song_bytes(song)});
        if (!m_demo_song_embeds_voices(song)) {
            std::string name = song.file_name;
            outputs.push_back({name.substr(0, name.find('.')) + ".FF", demo_voice_file(song)});
        }
    }
    for (const Output& output : outputs) {
        if (!write_file(directory + "/" + output.name, output.bytes)) {
            std::fprintf(stderr, "demo-music: cannot write %s/%s\n", directory.c_str(), output.name.c_str());
            return 1;
        }
    }
    return 0;
}
