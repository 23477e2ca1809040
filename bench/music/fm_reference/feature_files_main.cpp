// fm-feature-files DIRECTORY: writes the feature files as NAME.vgm and a list of them, a line each:
// "NAME SECONDS CHIP_RATE TONES", TONES the SSG tone of each second in hertz, comma-separated (0: none).
#include <cstdio>
#include <fstream>
#include <iomanip>

#include "bench/music/fm_reference/feature_files.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fm-feature-files DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    std::ofstream list(directory + "/features.txt");
    list << std::setprecision(10);
    for (const FeatureFile& file : feature_files()) {
        std::ofstream out(directory + "/" + file.name + ".vgm", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.vgm.data()), static_cast<std::streamsize>(file.vgm.size()));
        list << file.name << ' ' << file.seconds << ' ' << file.chip_rate << ' ';
        for (size_t index = 0; index < file.ssg_hertz.size(); ++index) list << (index ? "," : "") << file.ssg_hertz[index];
        list << '\n';
        if (!out) return 1;
    }
    return list ? 0 : 1;
}
