// Writes the demo music into the directory named by its argument.
#include <cstdio>
#include <string>
#include <vector>

#include "host/demo_music/chip_tunes.h"
#include "host/demo_music/demo_tunes.h"
#include "host/demo_music/fm_tunes.h"
#include "host/demo_music/gzip_stored.h"
#include "host/demo_music/module_writer.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written && !bytes.empty();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo-music <output directory>\n");
        return 2;
    }
    std::string directory = argv[1];
    struct Output { const char* name; std::vector<uint8_t> bytes; };
    const Output outputs[] = {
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
    };
    for (const Output& output : outputs) {
        if (!write_file(directory + "/" + output.name, output.bytes)) {
            std::fprintf(stderr, "demo-music: cannot write %s/%s\n", directory.c_str(), output.name);
            return 1;
        }
    }
    return 0;
}
