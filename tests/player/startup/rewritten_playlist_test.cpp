// A playlist whose rewrite in place was cut off (the complete new content beside it) is read whole.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "tavrix_run.h"

namespace {

TEST(RewrittenPlaylist, ACutOffWriteInPlaceIsReadFromItsCompleteCopy)
{
    ScratchDirectory scratch;
    const std::string whole = with_crlf("[states]\ngametitle=G\npath=A:\\MUSIC\ndriver=KIVRA.COM\n[files]\nA.M\n");
    // What a write cut off after its first bytes leaves: the start of the new text over the old.
    write_bytes(scratch.file("list.mdf"), whole.substr(0, 12) + "[files]\r\nOLD.M\r\n");
    struct stat status;
    ASSERT_EQ(stat(scratch.file("list.mdf").c_str(), &status), 0);
    const std::string pending = scratch.file(".list.mdf." + std::to_string(status.st_ino) + ".pending");
    write_bytes(pending, whole);
    chmod(pending.c_str(), 0600);

    ProgramResult result = run_tavrix(scratch, {"list"});
    // Read whole, it has every setting, so the player goes on to mp.cfg (not in the scratch folder).
    EXPECT_EQ(result.standard_output, reading_playlist);
    EXPECT_EQ(result.standard_error, config_missing);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(read_bytes(pending), whole) << "the copy is left for the next rewrite to finish from";
}

}
