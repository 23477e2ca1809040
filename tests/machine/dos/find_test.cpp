// Find first / find next with DOS's wildcard rules, the DTA layout and independent searches.
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "machine/base/pc98.h"
#include "machine/dos/file_search.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

struct TransferArea {
    std::uint8_t bytes[transfer_area_bytes];
    std::string name() const { return reinterpret_cast<const char*>(bytes + transfer_name_offset); }
    std::uint16_t word(int offset) const { return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8); }
};

// Every name a search finds, in order; "<error N>" when find first fails.
std::vector<std::string> search(const std::string& pattern, std::uint16_t attributes = 0)
{
    TransferArea area{};
    call_dos(dos_function::set_transfer_area, 0, 0, 0, area.bytes);
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    DosRegs out = call_dos(dos_function::find_first, 0, attributes, 0, text.data());
    if (out.x.cflag)
        return {"<error " + std::to_string(out.x.ax) + ">"};
    std::vector<std::string> names;
    do {
        names.push_back(area.name());
        out = call_dos(dos_function::find_next);
    } while (!out.x.cflag && names.size() < 100);
    EXPECT_EQ(out.x.ax, 0x12);
    return names;
}

using Names = std::vector<std::string>;

class FindTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("list");
        for (const char* name : {"A.MD", "b.md", "AB.MD", "abc.md", "README", "a", "song.mdf", "Going Merry.it", "x.m",
                                 "very.long.name.md", ".hidden.md"})
            tree.write_file(std::string("list/") + name, "data");
        tree.make_directory("list/folder.md");
        tree.make_directory("list/sub");
        tree.write_file("list/sub/inner.md", "12345");
        start("", tree.path("list"));
    }
};

TEST(WildcardForm, FieldsArePaddedStarsFillAndLongPartsAreCut)
{
    struct Case {
        const char* text;
        const char* form;
    } cases[] = {
        {"*.md", "????????MD "},
        {"?.MD", "?       MD "},
        {"*", "????????   "},
        {"A*", "A???????   "},
        {"*.*", "???????????"},
        {"LONGFILENAME.TEXT", "LONGFILETEX"},
        {"ab*cd.m*", "AB??????M??"},
        {"README", "README     "},
        {"x.", "X          "},
        {"\x83t\x83@.mdf", "\x83t\x83@    MDF"},  // second bytes stay as they are
        {"abcdefg\x8B\xC8.md", "ABCDEFG MD "},    // a double-byte character never splits
    };
    for (const Case& c : cases)
        EXPECT_EQ(eleven_character_form(c.text), c.form) << c.text;
}

TEST_F(FindTest, PatternsFindWhatDosFinds)
{
    struct Case {
        const char* pattern;
        Names expected;
    } cases[] = {
        {"*.md", {"A.MD", "AB.MD", "ABC.MD", "B.MD", "VERYLO~1.MD"}},
        {"*.M*", {"A.MD", "AB.MD", "ABC.MD", "B.MD", "SONG.MDF", "VERYLO~1.MD", "X.M"}},
        {"?.MD", {"A.MD", "B.MD"}},
        {"??.MD", {"A.MD", "AB.MD", "B.MD"}},
        {"*", {"A", "README"}},
        {"A*", {"A"}},
        {"A*.*", {"A", "A.MD", "AB.MD", "ABC.MD"}},
        {"*.*", {"A", "A.MD", "AB.MD", "ABC.MD", "B.MD", "GOINGM~1.IT", "README", "SONG.MDF", "VERYLO~1.MD", "X.M"}},
        {"*.it", {"GOINGM~1.IT"}},
        {"goingm~1.it", {"GOINGM~1.IT"}},
        {"song.mdfx", {"SONG.MDF"}},
        {"readme.*", {"README"}},
        {"sub\\*.md", {"INNER.MD"}},
        {"..\\list\\sub/*.*", {"INNER.MD"}},
        {"nothing.*", {"<error 18>"}},
        {"nothing.md", {"<error 2>"}},
        {"nowhere\\*.*", {"<error 3>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.pattern), c.expected) << c.pattern;
}

TEST_F(FindTest, HostAndDrivePathsInThePattern)
{
    EXPECT_EQ(search(tree.path("list/sub") + "/*.MD"), Names{"INNER.MD"});
    EXPECT_EQ(search("C:" + tree.path("list/sub") + "/*.MD"), Names{"INNER.MD"});
    EXPECT_EQ(search("C:*.M"), Names{"X.M"});
    EXPECT_EQ(search("Q:\\*.*"), Names{"<error 3>"});
}

TEST_F(FindTest, AttributesChooseHiddenFilesAndDirectories)
{
    EXPECT_EQ(search("*.md", attribute_hidden),
              (Names{"A.MD", "AB.MD", "ABC.MD", "B.MD", "HIDDEN~1.MD", "VERYLO~1.MD"}));
    EXPECT_EQ(search("*.md", attribute_directory),
              (Names{"A.MD", "AB.MD", "ABC.MD", "B.MD", "FOLDER.MD", "VERYLO~1.MD"}));
    EXPECT_EQ(search("s*.*", attribute_directory), (Names{"SONG.MDF", "SUB"}));
}

TEST_F(FindTest, TransferAreaHoldsAttributeStampSizeAndName)
{
    tree.write_file("list/stamp.txt", "twelve bytes");
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 15;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(::utime(tree.path("list/stamp.txt").c_str(), &times), 0);
    ::chmod(tree.path("list/stamp.txt").c_str(), 0444);

    TransferArea area;
    std::memset(area.bytes, 0xEE, sizeof area.bytes);
    call_dos(dos_function::set_transfer_area, 0, 0, 0, area.bytes);
    char pattern[] = "STAMP.TXT";
    ASSERT_EQ(call_dos(dos_function::find_first, 0, 0, 0, pattern).x.cflag, 0);
    EXPECT_EQ(area.name(), "STAMP.TXT");
    EXPECT_EQ(area.bytes[transfer_name_offset + 9], 0);
    EXPECT_EQ(area.word(transfer_size_offset), 12);
    EXPECT_EQ(area.word(transfer_size_offset + 2), 0);
    EXPECT_EQ(area.word(transfer_time_offset), 13 << 11 | 45 << 5 | 15);
    EXPECT_EQ(area.word(transfer_date_offset), (2024 - 1980) << 9 | 3 << 5 | 15);
    EXPECT_EQ(area.bytes[transfer_attribute_offset], attribute_archive | attribute_read_only);
}

TEST_F(FindTest, TwoSearchesWithTwoAreasDoNotDisturbEachOther)
{
    TransferArea first{}, second{};
    char all_md[] = "*.MD";
    char all_files[] = "*";
    call_dos(dos_function::set_transfer_area, 0, 0, 0, first.bytes);
    ASSERT_EQ(call_dos(dos_function::find_first, 0, 0, 0, all_md).x.cflag, 0);
    call_dos(dos_function::set_transfer_area, 0, 0, 0, second.bytes);
    ASSERT_EQ(call_dos(dos_function::find_first, 0, 0, 0, all_files).x.cflag, 0);
    Names from_first{first.name()}, from_second{second.name()};
    for (int turn = 0; turn < 6; ++turn) {
        call_dos(dos_function::set_transfer_area, 0, 0, 0, first.bytes);
        if (!call_dos(dos_function::find_next).x.cflag)
            from_first.push_back(first.name());
        call_dos(dos_function::set_transfer_area, 0, 0, 0, second.bytes);
        if (!call_dos(dos_function::find_next).x.cflag)
            from_second.push_back(second.name());
    }
    EXPECT_EQ(from_first, (Names{"A.MD", "AB.MD", "ABC.MD", "B.MD", "VERYLO~1.MD"}));
    EXPECT_EQ(from_second, (Names{"A", "README"}));
}

TEST_F(FindTest, FindNextWithoutASearchReportsNoMoreFiles)
{
    TransferArea area{};
    call_dos(dos_function::set_transfer_area, 0, 0, 0, area.bytes);
    DosRegs out = call_dos(dos_function::find_next);
    EXPECT_EQ(out.x.cflag, 1);
    EXPECT_EQ(out.x.ax, 0x12);
}

}
