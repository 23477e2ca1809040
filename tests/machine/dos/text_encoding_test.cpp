// UTF-8 text files told from Shift-JIS ones, and read as Shift-JIS; Shift-JIS files read as before.
#include <cstring>

#include "machine/dos/encoding_detection.h"
#include "machine/dos/name_encoding.h"
#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "tests/machine/dos/dos_fixture.h"

namespace {

std::string sjis(const std::string& utf8)
{
    return utf8_to_shift_jis(utf8).value_or("<no Shift-JIS>");
}

const std::string mark(utf8_byte_order_mark);
const std::string geta = "\x81\xAC";  // 〓

struct DetectionCase {
    const char* what;
    std::string bytes;
    DosTextEncoding encoding;
};

TEST(TextEncodingDetection, TellsUtf8FromShiftJis)
{
    // clang-format off
    const DetectionCase cases[] = {
        {"ASCII only", "[files]\r\nA.M\r\n", DosTextEncoding::shift_jis},
        {"empty", "", DosTextEncoding::shift_jis},
        {"Shift-JIS kanji", sjis("gametitle=森の中のテーマ\r\n"), DosTextEncoding::shift_jis},
        {"UTF-8 Japanese", "gametitle=森の中のテーマ\r\n", DosTextEncoding::utf8},
        {"UTF-8 with its mark", mark + "gametitle=テーマ\r\n", DosTextEncoding::utf8_with_mark},
        {"the mark before ASCII only", mark + "[files]\r\n", DosTextEncoding::utf8_with_mark},
        // "ﾃｩ" in Shift-JIS is the UTF-8 spelling of "é": valid Shift-JIS reads as Shift-JIS.
        {"valid as both, no kana or kanji", "\xC3\xA9", DosTextEncoding::shift_jis},
        // ... but Japanese UTF-8 often is valid Shift-JIS as well.
        {"katakana UTF-8, valid Shift-JIS too", "A.M : オープニング\r\n", DosTextEncoding::utf8},
        {"kanji UTF-8, valid Shift-JIS too", "A.M : 森の中\r\n", DosTextEncoding::utf8},
        {"neither", "\xFF\xFE\x80", DosTextEncoding::shift_jis},
        {"UTF-8 with a broken sequence", "テーマ\xE3\x81", DosTextEncoding::shift_jis},
        {"overlong UTF-8", "\xC0\xAF\xE3\x81\x82", DosTextEncoding::shift_jis},
        {"surrogate in UTF-8", "\xED\xA0\x80テ", DosTextEncoding::shift_jis},
        // Only the text before Ctrl-Z counts, as only it is read.
        {"UTF-8 after the end mark", "A.M\r\n\x1Aテーマ", DosTextEncoding::shift_jis},
        {"Shift-JIS after the end mark", "テーマ\r\n\x1A\x82", DosTextEncoding::utf8},
    };
    // clang-format on
    for (const DetectionCase& c : cases)
        EXPECT_EQ(detect_text_encoding(c.bytes), c.encoding) << c.what;
}

TEST(TextEncodingDetection, SpellsUtf8InShiftJisMarkingWhatItCannot)
{
    EXPECT_EQ(utf8_as_shift_jis("OPENING.M : オープニング\r\n"), sjis("OPENING.M : オープニング\r\n"));
    EXPECT_EQ(utf8_as_shift_jis("森\xF0\x9F\x98\x80林"), sjis("森") + geta + sjis("林"));  // an emoji has no spelling
    EXPECT_EQ(utf8_as_shift_jis("a\xFF"
                                "b\xE3\x81"),
              "a" + geta + "b" + geta + geta);
    EXPECT_EQ(utf8_as_shift_jis(""), "");
}

class TextEncodingFileTest : public DosMachineTest {
protected:
    void SetUp() override
    {
        DosMachineTest::SetUp();
        tree.make_directory("files");
        start("", tree.path("files"));
    }

    // What dos_open_text reads, pieces joined by "|", and the encoding it found.
    std::string read_text(const std::string& bytes, DosTextEncoding* encoding, int size = 255)
    {
        tree.write_file("files/list.mdf", bytes);
        DosFile* file = dos_open_text("LIST.MDF", encoding);
        if (file == nullptr)
            return "<cannot open>";
        std::string pieces;
        std::vector<char> buffer(static_cast<std::size_t>(size));
        while (char* line = dos_read_line(buffer.data(), size, file))
            pieces += (pieces.empty() ? "" : "|") + std::string(line);
        EXPECT_EQ(dos_close(file), 0);
        return pieces;
    }
};

TEST_F(TextEncodingFileTest, ReadsEveryFileAsShiftJisText)
{
    struct Case {
        const char* what;
        std::string bytes;
        int size;
        std::string pieces;
        DosTextEncoding encoding;
    } cases[] = {
        {"Shift-JIS as before",
         sjis("[states]\r\ngametitle=某ゲーム\r\n\x1A"
              "after"),
         255, sjis("[states]\n|gametitle=某ゲーム\n"), DosTextEncoding::shift_jis},
        {"UTF-8", "[files]\r\nA.M : 森の中\r\n", 255, sjis("[files]\n|A.M : 森の中\n"), DosTextEncoding::utf8},
        {"UTF-8 without the mark", mark + "曲\nB.M\n", 255, sjis("曲\n|B.M\n"), DosTextEncoding::utf8_with_mark},
        {"Ctrl-Z ends a UTF-8 text too", "テ\r\n\x1Aテ", 255, sjis("テ\n"), DosTextEncoding::utf8},
        // Pieces are measured in Shift-JIS bytes: 「テーマ」 is 9 bytes of UTF-8 and 6 of Shift-JIS.
        {"pieces of Shift-JIS bytes", "テーマ\n", 4,
         sjis("テ") +
             "\x81|"
             "\x5B" +
             sjis("マ") + "|\n",
         DosTextEncoding::utf8},
    };
    for (const Case& c : cases) {
        DosTextEncoding found = DosTextEncoding::shift_jis;
        EXPECT_EQ(read_text(c.bytes, &found, c.size), c.pieces) << c.what;
        EXPECT_EQ(found, c.encoding) << c.what;
    }
    EXPECT_EQ(dos_open_text("MISSING.MDF", nullptr), nullptr);
}

TEST_F(TextEncodingFileTest, ConvertedTextSeeksLikeAFile)
{
    tree.write_file("files/list.mdf", "一\n二\n");
    DosFile* file = dos_open_text("list.mdf", nullptr);
    ASSERT_NE(file, nullptr);
    char line[16];
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(dos_seek(file, 0, SEEK_SET), 0);
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(line, sjis("一\n"));
    EXPECT_EQ(dos_seek(file, -3, SEEK_END), 0);
    ASSERT_NE(dos_read_line(line, sizeof line, file), nullptr);
    EXPECT_EQ(line, sjis("二\n"));
    EXPECT_EQ(dos_seek(file, -10, SEEK_CUR), -1);
    EXPECT_EQ(dos_write("x", file), -1);  // the converted text is for reading only
    EXPECT_EQ(dos_close(file), 0);
}

TEST(TextEncodingSpelling, NamesAreSpelledAsTheFileSpellsItsText)
{
    char buffer[32];
    const std::string name = sjis("曲.IT");
    EXPECT_EQ(std::string(dos_encode_text(name.c_str(), DosTextEncoding::shift_jis, buffer, sizeof buffer)), name);
    for (DosTextEncoding encoding : {DosTextEncoding::utf8, DosTextEncoding::utf8_with_mark})
        EXPECT_EQ(std::string(dos_encode_text(name.c_str(), encoding, buffer, sizeof buffer)), "曲.IT");
    EXPECT_EQ(dos_encode_text(name.c_str(), DosTextEncoding::utf8, buffer, 5), nullptr);  // 6 bytes and the NUL
    EXPECT_EQ(dos_encode_text("\x81", DosTextEncoding::utf8, buffer, sizeof buffer), nullptr);
}

}
