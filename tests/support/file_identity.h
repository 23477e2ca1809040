// What a rewrite of a user's file must keep: a link stays a link, and mode, owner, group and
// hard links stay as they were (a file with several links keeps its inode).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

inline void expect_file_identity_kept(const struct stat& link_before, const struct stat& before,
                                      const struct stat& link_after, const struct stat& after, const std::string& what)
{
    EXPECT_EQ(S_ISLNK(link_after.st_mode), S_ISLNK(link_before.st_mode)) << what;
    EXPECT_EQ(after.st_mode, before.st_mode) << what;
    EXPECT_EQ(after.st_uid, before.st_uid) << what;
    EXPECT_EQ(after.st_gid, before.st_gid) << what;
    EXPECT_EQ(after.st_nlink, before.st_nlink) << what;
    if (before.st_nlink > 1) {
        EXPECT_EQ(after.st_ino, before.st_ino) << what;
    }
}
