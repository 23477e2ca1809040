// fm-feature-files DIRECTORY: writes the feature files as NAME.vgm, a list of them, a line each:
// "NAME SECONDS", and our drum image as rhythm.rom (both sides play the rhythm from it).
#include <cstdio>
#include <fstream>

#include "bench/music/fm_reference/feature_files.h"
#include "host/opn/rhythm.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fm-feature-files DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    std::ofstream list(directory + "/features.txt");
    for (const FeatureFile& file : feature_files()) {
        std::ofstream out(directory + "/" + file.name + ".vgm", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.vgm.data()), static_cast<std::streamsize>(file.vgm.size()));
        list << file.name << ' ' << file.seconds << '\n';
        if (!out)
            return 1;
    }
    std::ofstream rom(directory + "/rhythm.rom", std::ios::binary);
    rom.write(reinterpret_cast<const char*>(opn::built_in_rhythm_rom.data()), opn::built_in_rhythm_rom.size());
    return list && rom ? 0 : 1;
}
