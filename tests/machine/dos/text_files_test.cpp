// Text-mode files: CR LF and Ctrl-Z on reading, LF to CR LF on writing, failures reported, update in place.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

class TextFileTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("files");
        start("", tree.path("files"));
    }
    // Every piece dos_read_line returns with a buffer of `size`, joined by "|".
    std::string read_pieces(const char* name, int size, const char* mode = "rt")
    {
        DosFile* file = dos_open(name, mode);
        if (file == nullptr)
            return "<cannot open>";
        std::string pieces;
        std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '#');
        int guard = 0;
        while (char* line = dos_read_line(buffer.data(), size, file)) {
            pieces += (pieces.empty() ? "" : "|") + std::string(line);
            if (++guard > 10000)
                break;
        }
        EXPECT_EQ(dos_close(file), 0);
        return pieces;
    }
};

TEST_F(TextFileTest, ReadingDropsCarriageReturnsAndStopsAtControlZ)
{
    struct Case {
        std::string bytes;
        int size;
        std::string pieces;
    } cases[] = {
        {"one\r\ntwo\r\n", 256, "one\n|two\n"},
        {"unix\nlines", 256, "unix\n|lines"},
        {"lone\rreturn\r\n", 256, "lone\rreturn\n"},
        {"kept\r\n\x1A"
         "after",
         256, "kept\n"},
        {"\x1A", 256, ""},
        {"abcdefgh\r\n", 4, "abc|def|gh\n"},
        {"ends with CR\r", 256, "ends with CR\r"},
        {"", 256, ""},
        {"x\r\n", 1, ""},  // room for the NUL only: nothing can be read
    };
    for (const Case& c : cases) {
        tree.write_file("files/case.txt", c.bytes);
        EXPECT_EQ(read_pieces("CASE.TXT", c.size), c.pieces) << c.bytes;
    }
    // Binary mode keeps every byte.
    tree.write_file("files/raw.bin", "a\r\nb\x1A"
                                     "c");
    EXPECT_EQ(read_pieces("raw.bin", 256, "rb"), "a\r\n|b\x1A"
                                                 "c");
}

TEST_F(TextFileTest, LongLinesAndNulBytesArriveWhole)
{
    std::string long_line(100000, 'L');
    tree.write_file("files/long.txt", long_line + "\r\nshort\r\n");
    DosFile* file = dos_open("long.txt", "rt");
    ASSERT_NE(file, nullptr);
    std::string joined;
    char buffer[255];
    int pieces = 0;
    while (dos_read_line(buffer, sizeof buffer, file) != nullptr) {
        joined += buffer;
        ++pieces;
    }
    EXPECT_EQ(joined, long_line + "\nshort\n");
    EXPECT_EQ(pieces, 100000 / 254 + 2);
    EXPECT_EQ(dos_close(file), 0);

    tree.write_file("files/nul.txt", std::string("a\0b\r\nc", 6));
    file = dos_open("nul.txt", "rt");
    ASSERT_NE(file, nullptr);
    char line[16];
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(std::string(line, 4), std::string("a\0b\n", 4));
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "c");
    EXPECT_EQ(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(dos_close(file), 0);
}

TEST_F(TextFileTest, WritingTurnsLineFeedsIntoCarriageReturnLineFeed)
{
    struct Case {
        const char* mode;
        std::string before;
        std::string after;
    } cases[] = {
        {"wt", "old contents", "first\r\nsecond\r\n"},
        {"w", "", "first\r\nsecond\r\n"},
        {"at", "old\r\n", "old\r\nfirst\r\nsecond\r\n"},
        {"at", "old\r\n\x1A", "old\r\nfirst\r\nsecond\r\n"},  // never behind the end mark
        {"ab", "old\x1A",
         "old\x1A"
         "first\nsecond\n"},
        {"wb", "", "first\nsecond\n"},
    };
    for (const Case& c : cases) {
        tree.write_file("files/out.txt", c.before);
        DosFile* file = dos_open("OUT.TXT", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(dos_write("first\n", file), 0);
        EXPECT_EQ(dos_write("second\n", file), 0);
        EXPECT_EQ(dos_close(file), 0);
        EXPECT_EQ(tree.read_file("files/out.txt"), c.after) << c.mode;
    }
    DosFile* reading = dos_open("OUT.TXT", "rt");
    EXPECT_EQ(dos_write("x", reading), -1);  // a file opened for reading refuses writes
    EXPECT_EQ(dos_close(reading), 0);
}

TEST_F(TextFileTest, UpdateOverwritesRightAfterTheLineRead)
{
    tree.write_file("files/list.mdf", "[states]\r\n[files]\r\nold-one\r\nold-two-longer\r\n\x1A");
    DosFile* file = dos_open("list.mdf", "r+t");
    ASSERT_NE(file, nullptr);
    char line[256];
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    ASSERT_STREQ(line, "[files]\n");
    ASSERT_EQ(dos_seek(file, 0, SEEK_CUR), 0);
    EXPECT_EQ(dos_write("A.MD : \n", file), 0);
    EXPECT_EQ(dos_close(file), 0);
    EXPECT_EQ(tree.read_file("files/list.mdf"), "[states]\r\n[files]\r\nA.MD : \r\nold-two-longer\r\n\x1A");

    // A last line without line end: the entries go right behind it.
    tree.write_file("files/end.mdf", "[files]");
    file = dos_open("END.MDF", "r+t");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(dos_read_line(line, sizeof line, file), nullptr);
    ASSERT_EQ(dos_seek(file, 0, SEEK_CUR), 0);
    EXPECT_EQ(dos_write("B.MD\n", file), 0);
    EXPECT_EQ(dos_close(file), 0);
    EXPECT_EQ(tree.read_file("files/end.mdf"), "[files]B.MD\r\n");
}

TEST_F(TextFileTest, FailuresAreReported)
{
    // A full device takes the open but refuses the bytes: the failure surfaces by the close at the latest.
    for (const char* refusing : {"/dev/full", "/proc/version"}) {
        DosFile* full = dos_open(refusing, "wt");
        ASSERT_NE(full, nullptr) << refusing;
        dos_write("text\n", full);
        EXPECT_EQ(dos_close(full), -1) << refusing;
    }

    DosFile* big = dos_open("/dev/full", "wt");
    ASSERT_NE(big, nullptr);
    std::string chunk(8192, 'x');
    EXPECT_EQ(dos_write(chunk.c_str(), big), -1);
    EXPECT_EQ(dos_close(big), -1);

    EXPECT_EQ(dos_open("/proc/sys/kernel/ostype", "wt"), nullptr);  // read-only even for root
    EXPECT_EQ(dos_open("missing.txt", "rt"), nullptr);
    EXPECT_EQ(dos_open("no\\such\\dir.txt", "wt"), nullptr);
    EXPECT_EQ(dos_open("Q:\\x.txt", "wt"), nullptr);
    EXPECT_EQ(dos_open(".", "rt"), nullptr);
    EXPECT_EQ(dos_open("x.txt", "z"), nullptr);
    EXPECT_FALSE(tree.exists("files/x.txt"));
}

// What is read must be a regular file, so no open or read waits on a FIFO or runs on for ever;
// each refusal says why, as errno does after fopen().
TEST_F(TextFileTest, ReadingTakesOnlyRegularFilesAndSaysWhyNot)
{
    ASSERT_EQ(::mkfifo(tree.path("files/pipe.mdf").c_str(), 0644), 0);
    tree.make_directory("files/folder");
    // Sparse: reading it whole would take minutes and gigabytes.
    tree.write_file("files/huge.mdf", "");
    ASSERT_EQ(::truncate(tree.path("files/huge.mdf").c_str(), 6LL << 30), 0);
    tree.write_file("files/short.mdf", "[files]\n");
    struct Case {
        const char* name;
        const char* mode;
        DosOpenFailure failure;
    } cases[] = {
        {"PIPE.MDF", "rt", DosOpenFailure::not_a_file},
        {"PIPE.MDF", "r+b", DosOpenFailure::not_a_file},
        {"PIPE.MDF", "a", DosOpenFailure::not_a_file},
        {"PIPE.MDF", "wt", DosOpenFailure::not_a_file},  // no reader: opening for writing would wait
        {"/dev/zero", "rb", DosOpenFailure::not_a_file},
        {"/dev/null", "rt", DosOpenFailure::not_a_file},
        {"MISSING.MDF", "rt", DosOpenFailure::cannot_open},
        {"FOLDER", "rt", DosOpenFailure::cannot_open},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_open(c.name, c.mode), nullptr) << c.name << " " << c.mode;
        EXPECT_EQ(dos_open_failure(), c.failure) << c.name << " " << c.mode;
    }
    EXPECT_EQ(dos_open_text("HUGE.MDF", nullptr), nullptr);
    EXPECT_EQ(dos_open_failure(), DosOpenFailure::too_large);

    // Writing may go to a device, as a DOS program writes to NUL.
    DosFile* nul = dos_open("/dev/null", "wt");
    ASSERT_NE(nul, nullptr);
    EXPECT_EQ(dos_close(nul), 0);
    DosFile* huge = dos_open("HUGE.MDF", "rb");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(dos_open_failure(), DosOpenFailure::none);
    EXPECT_EQ(dos_file_length(huge), 6L << 30);
    EXPECT_EQ(dos_close(huge), 0);
    DosFile* text = dos_open_text("SHORT.MDF", nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(dos_file_length(text), 8);
    EXPECT_EQ(dos_close(text), 0);
}

TEST_F(TextFileTest, RenameReplacesTheTargetAndRemoveDeletes)
{
    tree.write_file("files/Play List.mdf", "original");
    tree.write_file("files/new.tmp", "rewritten");
    EXPECT_EQ(dos_rename("NEW.TMP", "playli~1.mdf"), 0);
    EXPECT_EQ(tree.read_file("files/Play List.mdf"), "rewritten");
    EXPECT_FALSE(tree.exists("files/new.tmp"));
    EXPECT_EQ(dos_rename("missing.tmp", "other.mdf"), -1);
    EXPECT_EQ(dos_remove("PLAYLI~1.MDF"), 0);
    EXPECT_FALSE(tree.exists("files/Play List.mdf"));
    EXPECT_EQ(dos_remove("PLAYLI~1.MDF"), -1);
}

}
