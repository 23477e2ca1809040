// Finding a song's voice file and named banks beside it, with the DOS name rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "host/m_songs/companions/companion_search.h"

using m_songs::adpcm_bank_extensions;
using m_songs::find_companion_file;
using m_songs::find_voice_file;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// of its own and files cannot leak from one to another.
class CompanionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place, and the
        // result is the folder's real name.
        char pattern[] = "/tmp/m_song_companions_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A name may carry a subfolder, whose parents are created first; "VOICES.FF/readme" thus makes
    // a folder named VOICES.FF. Files from earlier calls in the same test stay.
    void make(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::filesystem::path path = std::filesystem::path(folder) / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

}  // namespace

TEST_F(CompanionFolder, VoiceFileNamedAfterTheSongInAnyLetterCase)
{
    // The second .FF file keeps the rule of the only voice file from giving the answer, so the
    // match must come from the name.
    make({"BOSS.M", "boss.ff", "OTHER.FF"});
    EXPECT_EQ(find_voice_file(at("BOSS.M")), at("boss.ff"));
}

TEST_F(CompanionFolder, LongSongNameFindsTheVoiceFileByItsStemOrItsAlias)
{
    make({"evening_harbour.m", "EVENIN~1.FF", "x.ff"});
    // No evening_harbour.ff: the alias stem EVENIN~1 names it.
    EXPECT_EQ(find_voice_file(at("evening_harbour.m")), at("EVENIN~1.FF"));
    // The alias file is still there, so both names now match and the full stem has to win.
    make({"Evening_Harbour.FF"});
    EXPECT_EQ(find_voice_file(at("evening_harbour.m")), at("Evening_Harbour.FF"));
}

TEST_F(CompanionFolder, TheOnlyVoiceFileServesEverySongAndSeveralServeNone)
{
    make({"STAGE1.M", "STAGE2.M", "GAME.FF", "VOICES.FF/readme"});  // a folder named .FF is not a file
    EXPECT_EQ(find_voice_file(at("STAGE1.M")), at("GAME.FF"));
    // Neither .FF file bears the song's name, so with two of them the choice is open and nothing
    // is returned.
    make({"extra.ff"});
    EXPECT_EQ(find_voice_file(at("STAGE2.M")), std::nullopt);
    // With both files gone only the folder VOICES.FF is left, and it must not count as the only
    // voice file.
    std::filesystem::remove(at("GAME.FF"));
    std::filesystem::remove(at("extra.ff"));
    EXPECT_EQ(find_voice_file(at("STAGE2.M")), std::nullopt);
}

TEST_F(CompanionFolder, BanksAreFoundBesideTheSongByTheLoadersOrderOfExtensions)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> files;
        const char* name;
        const char* found;  // nullptr: none
    };
    // clang-format off
    const Case cases[] = {
        {"the name in another letter case", {"drums.ppc"}, "DRUMS.PPC", "drums.ppc"},
        {"a .PPC before the name as written", {"DRUMS.P86", "DRUMS.PPC"}, "DRUMS.P86", "DRUMS.PPC"},
        {"the name as written when no .PPC", {"DRUMS.PVI"}, "drums.pvi", "DRUMS.PVI"},
        {"then the .P86", {"DRUMS.P86"}, "DRUMS.XYZ", "DRUMS.P86"},
        {"a name without extension", {"DRUMS.PPC"}, "DRUMS", "DRUMS.PPC"},
        {"a path in the name: beside the song first", {"BANK.PPC", "PCM/BANK.PPC"}, "A:\\PCM\\BANK.PPC", "BANK.PPC"},
        {"then the path from the song's folder", {"pcm/Bank.ppc"}, "PCM\\BANK.PPC", "pcm/Bank.ppc"},
        {"up a folder", {"../up.ppc"}, "..\\UP.PPC", "../up.ppc"},
        {"missing", {"OTHER.PPC"}, "DRUMS.PPC", nullptr},
        {"a folder of that name is no bank", {"HITS.PPC/x"}, "HITS.PPC", nullptr},
    };
    // clang-format on
    for (const Case& test : cases) {
        // The description doubles as the folder name, so descriptions must differ and hold no
        // slash. The extra "songs" level keeps "../up.ppc" inside the fixture's folder.
        std::string song_folder = folder + "/songs/" + test.what;
        std::filesystem::create_directories(song_folder);
        std::string relative = "songs/" + std::string(test.what) + "/";
        // The joined string is a temporary that lives until the call ends, long enough for `make`
        // to use its pointer.
        for (const char* file : test.files)
            make({(relative + file).c_str()});
        make({(relative + "SONG.M").c_str()});
        auto found = find_companion_file(song_folder + "/SONG.M", test.name, adpcm_bank_extensions);
        if (test.found == nullptr) {
            EXPECT_EQ(found, std::nullopt) << test.what;
        } else {
            ASSERT_TRUE(found) << test.what;
            // Both sides are normalised because a result may keep a ".." in it: "songs/up a
            // folder/../up.ppc" and "songs/up.ppc" are the same file.
            EXPECT_EQ(std::filesystem::weakly_canonical(*found),
                      std::filesystem::weakly_canonical(song_folder + "/" + test.found))
                << test.what;
        }
    }
}
