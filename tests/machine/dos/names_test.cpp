// DOS names on the host: 8.3 fits, short aliases and case-insensitive resolution through the drive map.
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "machine/dos/dos_names.h"
#include "machine/dos/short_names.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

TEST(ShortNameFit, ValidEightThreeNamesInAnyCase)
{
    struct Case {
        const char* name;
        bool fits;
    } cases[] = {
        {"SONG.MD", true},
        {"song.md", true},
        {"A", true},
        {"12345678.123", true},
        {"123456789.MD", false},
        {"SONG.MDFX", false},
        {"a.b.c", false},
        {"my song.md", false},
        {".hidden", false},
        {"trail.", false},
        {"plus+.md", false},
        {"$%'-_@~`.!()", true},
        {"{}^#&.x", true},
        {"\x8B\xC8.MD", true},  // a double-byte character counts two bytes
        {"\x92\xB7\x82\xA2\x8B\xC8\x96\xBC\x82\xCC.MD", false},
        {"\xB1\xB2.MD", true},  // half-width katakana
        {"\x81.MD", false},     // a lead byte without its second byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(fits_short_name(c.name), c.fits) << c.name;
}

TEST(ShortNameAliases, NumberedInSortedOrderAndStable)
{
    TemporaryTree tree;
    for (const char* name : {"Going Merry.it", "going_mad.it", "GOIN_M~1.IT", "goin_mast.it", "song.md", "SONG.MD",
                             "a.b.c.txt", "+plus.html", ".config",
                             "\xE6\x9B\xB2.mdf",  // UTF-8 for a kanji that Shift-JIS has
                             "\xE3\x83\x95.mdf",  // its Shift-JIS second byte is a lower-case letter
                             "\xE9\x95\xB7\xE3\x81\x84\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE.mdf",
                             "\xF0\x9F\x8E\xB5.mdf"})  // no Shift-JIS spelling
        tree.write_file(name, "x");
    std::map<std::string, std::string> expected = {
        {"GOIN_M~1.IT", "GOIN_M~1.IT"},  // a real 8.3 name keeps its name; aliases step around it
        {"Going Merry.it", "GOINGM~1.IT"},
        {"going_mad.it", "GOING_~1.IT"},
        {"goin_mast.it", "GOIN_M~2.IT"},
        {"SONG.MD", "SONG.MD"},
        {"song.md", "SONG~1.MD"},  // the same name in another case needs an alias of its own
        {"a.b.c.txt", "ABC~1.TXT"},
        {"+plus.html", "_PLUS~1.HTM"},
        {"\xE6\x9B\xB2.mdf", "\x8B\xC8.MDF"},
        {"\xE3\x83\x95.mdf", "\x83t.MDF"},
        {"\xE9\x95\xB7\xE3\x81\x84\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE.mdf", "\x92\xB7\x82\xA2\x8B\xC8~1.MDF"},
        {"\xF0\x9F\x8E\xB5.mdf", "_~1.MDF"},
        {".config", "CONFIG~1"},
    };
    std::vector<DirectoryName> names = list_directory_names(tree.root);
    ASSERT_EQ(names.size(), expected.size());
    for (const DirectoryName& entry : names)
        EXPECT_EQ(entry.dos_name, expected[entry.host_name]) << entry.host_name;

    // Names on other bases do not move them.
    tree.write_file("another long name.it", "x");
    for (const DirectoryName& entry : list_directory_names(tree.root)) {
        if (expected.count(entry.host_name)) {
            EXPECT_EQ(entry.dos_name, expected[entry.host_name]) << entry.host_name;
        }
    }

    // Ten names on one basis: the tenth gives up a character of the basis.
    TemporaryTree many;
    for (int i = 0; i < 10; ++i)
        many.write_file("longname" + std::to_string(i) + ".txt", "x");
    std::vector<DirectoryName> numbered = list_directory_names(many.root);
    EXPECT_STREQ(numbered[0].dos_name, "LONGNA~1.TXT");
    EXPECT_STREQ(numbered[9].dos_name, "LONGN~10.TXT");
}

class ResolveTest : public DosMachineTest {
protected:
    DriveMap map;
    DriveCursor cursor;
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("Music");
        tree.make_directory("Music/Game One");
        tree.write_file("Music/Game One/Going Merry.it", "song");
        tree.write_file("Music/Song.md", "exact");
        tree.write_file("Music/SONG.MD", "upper");
        tree.write_file("Music/\xE9\x95\xB7\xE3\x81\x84\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE.mdf", "long");
        map = parse_drive_map(("A=" + tree.path("Music")).c_str());
        cursor = cursor_for_host_directory(map, tree.path("Music"));
    }
    std::string resolved(const char* name)
    {
        std::optional<ResolvedName> result = resolve_dos_name(map, cursor, name);
        if (!result)
            return "<none>";
        return result->host_path + (result->exists ? "" : " <new>");
    }
};

TEST_F(ResolveTest, NamesReachTheirHostFiles)
{
    ASSERT_EQ(cursor.current_drive, 0);
    std::string music = tree.path("Music");
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"A:\\GAMEON~1\\GOINGM~1.IT", music + "/Game One/Going Merry.it"},
        {"a:/game one/going merry.IT", music + "/Game One/Going Merry.it"},
        {"gameon~1\\.\\..\\Game One\\goingm~1.it", music + "/Game One/Going Merry.it"},
        {"Song.md", music + "/Song.md"},  // an exact match wins over another case
        {"SONG.MD", music + "/SONG.MD"},
        {"song.md", music + "/SONG.MD"},  // what DOS lists as SONG.MD; the other one is SONG~1.MD
        {"song~1.md", music + "/Song.md"},
        {"\\..\\..\\Song.md", music + "/Song.md"},  // never above the drive root
        {"new file.txt", music + "/new file.txt <new>"},
        // Shift-JIS as a DOS program holds it: the alias and the long name both reach the UTF-8 file.
        {"\x92\xB7\x82\xA2\x8B\xC8~1.mdf", music + "/\xE9\x95\xB7\xE3\x81\x84\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE.mdf"},
        {"\x92\xB7\x82\xA2\x8B\xC8\x96\xBC\x82\xCC.MDF",
         music + "/\xE9\x95\xB7\xE3\x81\x84\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE.mdf"},
        {"A:\\missing\\new.txt", "<none>"},
        {"B:\\x", "<none>"},
        {tree.path("Music") + "/Song.md", music + "/Song.md"},  // a host path names its file on the drive that holds it
        {tree.path("Music") + "/game one/GOINGM~1.IT", music + "/Game One/Going Merry.it"},
        {tree.path("Elsewhere") + "/Song.md", "<none>"},  // no drive holds it
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolved(c.name.c_str()), c.expected) << c.name;

    // With the default map C: is the host root, so host paths resolve to themselves.
    DriveMap plain = parse_drive_map("");
    DriveCursor here = cursor_for_host_directory(plain, "/");
    std::optional<ResolvedName> host = resolve_dos_name(plain, here, (music + "/Song.md").c_str());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->host_path, music + "/Song.md");
}

TEST_F(ResolveTest, HostProgramsResolveFromTheirEnvironment)
{
    ::setenv("PC98_DRIVES", ("M=" + tree.path("Music")).c_str(), 1);
    ASSERT_EQ(::chdir(tree.path("Music/Game One").c_str()), 0);
    EXPECT_EQ(resolve_dos_name_here("goingm~1.it").value_or("<none>"), tree.path("Music/Game One/Going Merry.it"));
    EXPECT_EQ(resolve_dos_name_here("\\song.md").value_or("<none>"), tree.path("Music/SONG.MD"));
    EXPECT_EQ(resolve_dos_name_here("m:\\GAMEON~1\\GOINGM~1.IT").value_or("<none>"),
              tree.path("Music/Game One/Going Merry.it"));
    ::unsetenv("PC98_DRIVES");
}

}
