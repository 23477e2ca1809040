// The test songs of the .M hand check: each an event list that gives both its MML, for the
// format's own compiler, and the notes it must sound, timed as the original driver times them.
#pragma once
#include <string>
#include <vector>

struct ExpectedNote {
    double onset_seconds = 0;  // from the song's first tick
    double seconds = 0;        // how long it is keyed
    double hertz = 0;          // through the driver's frequency tables
    bool ssg = false;          // an SSG tone, heard from its next edge after the key-on
    std::string name;          // "o4 a"
};

struct TestSong {
    std::string name;
    std::string mml;                  // CR LF lines, as the compiler reads them
    std::vector<ExpectedNote> notes;  // empty for the songs only played for their figures
};

std::vector<TestSong> test_songs();
