// fm-feature-files DIRECTORY: writes the feature files as NAME.vgm and a list of them, a line each:
// "NAME SECONDS".
#include <cstdio>
#include <fstream>

#include "bench/music/fm_reference/feature_files.h"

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
        if (!out) return 1;
    }
    return list ? 0 : 1;
}
