// Runs on one playlist at the same time, a run that has to wait, and runs killed part-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "quenda_process.h"
#include "quenda_run.h"
#include "tests/support/waiting.h"

namespace {

namespace fs = std::filesystem;

constexpr int song_count = 20;
const std::string header = "[states]\r\ngametitle=G\r\n[files]\r\n";

// "S01.IT\r\n" ... for `extension` "IT"; the names DOS finds, in its order.
std::string entries(const std::string& stem, const std::string& extension)
{
    std::string lines;
    for (int index = 1; index <= song_count; ++index) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d.%s\r\n", stem.c_str(), index, extension.c_str());
        lines += name;
    }
    return lines;
}

// A [files] body of `count` lines with titles, as a large collection has.
std::string body_of(int count)
{
    std::string lines;
    for (int index = 0; index < count; ++index)
        lines += "OLD" + std::to_string(100000 + index) + ".M : " + shift_jis("曲") + std::to_string(index) + "\r\n";
    return lines;
}

class QuendaConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int index = 1; index <= song_count; ++index) {
            char name[16];
            std::snprintf(name, sizeof name, "s%02d.it", index);
            write_bytes(scratch.file(name), "music");
            std::snprintf(name, sizeof name, "t%02d.s3m", index);
            write_bytes(scratch.file(name), "music");
        }
    }

    std::string playlist() const { return scratch.file("list.mdf"); }

    std::set<std::string> names_here() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Writes the playlist in place, so that a hard link stays one.
    void reset_playlist(const std::string& content) const { write_bytes(playlist(), content); }

    std::unique_ptr<QuendaProcess> start(const std::string& pattern, const std::string& log_name) const
    {
        return std::make_unique<QuendaProcess>(QuendaLaunch{scratch.path(), {pattern, "list"}, "n"},
                                               logs.file(log_name));
    }

    static unsigned long long inode_of(const std::string& path)
    {
        struct stat status { };
        stat(path.c_str(), &status);
        return status.st_ino;
    }

    // Returns once a name in the scratch directory begins with `start`, or the run has ended.
    void wait_for_name(const std::string& start, const QuendaProcess& run) const
    {
        for (;;) {
            for (const auto& entry : fs::directory_iterator(scratch.path()))
                if (entry.path().filename().string().rfind(start, 0) == 0)
                    return;
            if (run_ended(run))
                return;
        }
    }

    // Returns once `name` exists in the scratch directory, or the run has ended.
    void wait_for_file(const std::string& name, const QuendaProcess& run) const
    {
        const std::string path = scratch.file(name);
        for (long polls = 0;; ++polls) {
            if (access(path.c_str(), F_OK) == 0 || (polls % 4096 == 0 && run_ended(run)))
                return;
        }
    }

    // Returns once the playlist's bytes at `offset` are no longer `bytes`, or the run has ended.
    void wait_for_change(const std::string& bytes, std::size_t offset, const QuendaProcess& run) const
    {
        int descriptor = open(playlist().c_str(), O_RDONLY | O_CLOEXEC);
        std::string present(bytes.size(), '\0');
        for (long polls = 0;; ++polls) {
            if (pread(descriptor, present.data(), present.size(), static_cast<off_t>(offset)) !=
                    static_cast<ssize_t>(present.size()) ||
                present != bytes || (polls % 4096 == 0 && run_ended(run)))
                break;
        }
        close(descriptor);
    }

    // Ended: gone, or a zombie not yet waited for.
    static bool run_ended(const QuendaProcess& run)
    {
        char state = 0;
        std::string stat_text = read_bytes("/proc/" + std::to_string(run.pid()) + "/stat");
        std::size_t close = stat_text.rfind(')');
        if (close != std::string::npos && close + 2 < stat_text.size())
            state = stat_text[close + 2];
        return state == 'Z' || state == 0;
    }

    ScratchDirectory scratch;
    ScratchDirectory logs;
};

struct ConcurrencyCase {
    const char* what;
    int body_lines;
    bool hard_linked;
    const char* second_pattern;
    int trials;
};

TEST_F(QuendaConcurrency, TwoRunsAtOnceKeepBothRunsEntries)
{
    // clang-format off
    const ConcurrencyCase cases[] = {
        {"small", 3, false, "*.s3m", 120},
        {"small, hard-linked", 3, true, "*.s3m", 60},
        {"large", 60000, false, "*.s3m", 12},
        {"large, hard-linked", 60000, true, "*.s3m", 12},
        {"the same pattern twice", 3, false, "*.it", 30},
    };
    // clang-format on
    for (const ConcurrencyCase& c : cases) {
        fs::remove(scratch.file("link.mdf"));
        const std::string body = body_of(c.body_lines);
        reset_playlist(header + body);
        if (c.hard_linked)
            fs::create_hard_link(playlist(), scratch.file("link.mdf"));
        const std::set<std::string> names = names_here();
        const std::string it = entries("S", "IT");
        const std::string second = std::string(c.second_pattern) == "*.it" ? "" : entries("T", "S3M");
        const std::set<std::string> results{header + it + second + body, header + second + it + body};
        int waited = 0;
        for (int trial = 0; trial < c.trials; ++trial) {
            reset_playlist(header + body);
            auto first = start("*.it", "first");
            auto other = start(c.second_pattern, "second");
            ASSERT_EQ(first->wait(), 0) << c.what << " trial " << trial << ": " << first->standard_error();
            ASSERT_EQ(other->wait(), 0) << c.what << " trial " << trial << ": " << other->standard_error();
            waited += first->standard_output() != title_question + "n";
            waited += other->standard_output() != title_question + "n";
            ASSERT_EQ(results.count(read_bytes(playlist())), 1u) << c.what << " trial " << trial;
            ASSERT_EQ(names_here(), names) << c.what << " trial " << trial;
            if (c.hard_linked) {
                ASSERT_EQ(fs::hard_link_count(playlist()), 2u) << c.what << " trial " << trial;
            }
        }
        std::cout << c.what << ": " << c.trials << " trials, " << waited << " runs waited over a second\n";
    }
}

struct WaitCase {
    const char* what;
    bool by_rename;  // the first run's result is a new file put in place, not the same one rewritten
};

// The test holds the lock as a first run would: the run waits, says so, then works on what it finds.
TEST_F(QuendaConcurrency, AWaitingRunSaysSoAndWorksOnTheFirstRunsResult)
{
    const std::string notice = "ファイル list.mdf は他の QUENDA が使っています。終わるまで待ちます\n";
    for (const WaitCase c : {WaitCase{"rewritten in place", false}, WaitCase{"replaced by a new file", true}}) {
        reset_playlist(header);
        int held = open(playlist().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        auto waiting = start("*.it", "waiting");
        ASSERT_TRUE(wait_until([&] { return waiting->output_so_far().find(notice) != std::string::npos; }))
            << c.what << ": no notice";
        const std::string first_result = header + "S20.IT : " + shift_jis("最後") + "\r\nX.M\r\n";
        if (c.by_rename) {
            write_bytes(scratch.file("new.tmp"), first_result);
            fs::rename(scratch.file("new.tmp"), playlist());
        } else {
            reset_playlist(first_result);
        }
        close(held);
        ASSERT_EQ(waiting->wait(), 0) << c.what << ": " << waiting->standard_error();
        EXPECT_EQ(waiting->standard_output(), notice + title_question + "n") << c.what;
        std::string listed = entries("S", "IT");
        listed.erase(listed.find("S20.IT"));
        EXPECT_EQ(read_bytes(playlist()), header + listed + "S20.IT : " + shift_jis("最後") + "\r\nX.M\r\n") << c.what;
    }
}

enum class Moment {
    anywhere,                // a random moment of the run
    while_copying,           // as soon as the copy beside the playlist is there
    while_writing_in_place,  // as soon as the complete copy guards a write in place
    once_rewriting_began     // as soon as the playlist's own bytes change
};

struct KillCase {
    const char* what;
    bool hard_linked;
    int signal_number;
    Moment moment;
    int trials;
};

TEST_F(QuendaConcurrency, ARunKilledAnywhereLeavesTheOldOrTheNewPlaylist)
{
    const std::string old_text = header + body_of(100000);
    const std::string new_text = header + entries("S", "IT") + body_of(100000);
    const std::string completed = "ファイル list.mdf の途中で止まっていた前回の書き換えを仕上げました\n";
    // clang-format off
    const KillCase cases[] = {
        {"SIGKILL anywhere", false, SIGKILL, Moment::anywhere, 16},
        {"SIGKILL anywhere, hard-linked", true, SIGKILL, Moment::anywhere, 16},
        {"SIGKILL while copying", false, SIGKILL, Moment::while_copying, 8},
        {"SIGKILL while writing in place, hard-linked", true, SIGKILL, Moment::while_writing_in_place, 12},
        {"SIGKILL once rewriting began, hard-linked", true, SIGKILL, Moment::once_rewriting_began, 12},
        {"SIGINT while copying", false, SIGINT, Moment::while_copying, 8},
        {"SIGTERM while copying", false, SIGTERM, Moment::while_copying, 8},
        {"SIGHUP while copying, hard-linked", true, SIGHUP, Moment::while_copying, 8},
        {"SIGTERM while writing in place, hard-linked", true, SIGTERM, Moment::while_writing_in_place, 8},
    };
    // clang-format on
    // How long an uninterrupted run takes, so that the signals fall anywhere within one.
    reset_playlist(old_text);
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(start("*.it", "timing")->wait(), 0);
    const auto run_time = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                started);
    std::mt19937 random(12);
    std::uniform_int_distribution<long> moment(0, run_time.count());

    for (const KillCase& c : cases) {
        fs::remove(scratch.file("link.mdf"));
        reset_playlist(old_text);
        if (c.hard_linked)
            fs::create_hard_link(playlist(), scratch.file("link.mdf"));
        const std::set<std::string> names = names_here();
        const std::string guard = ".list.mdf." + std::to_string(inode_of(playlist())) + ".pending";
        int cut_off = 0;
        int guarded = 0;
        for (int trial = 0; trial < c.trials; ++trial) {
            reset_playlist(old_text);
            auto run = start("*.it", "killed");
            if (c.moment == Moment::anywhere)
                std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            else if (c.moment == Moment::while_copying)
                wait_for_name(".list.mdf.", *run);
            else if (c.moment == Moment::while_writing_in_place)
                wait_for_file(guard, *run);
            else
                wait_for_change(old_text.substr(header.size(), 64), header.size(), *run);
            run->send(c.signal_number);
            run->wait();
            std::string left = read_bytes(playlist());
            const bool guard_left = file_exists(scratch.file(guard));
            guarded += guard_left;
            if (left != old_text && left != new_text) {
                // Only a write in place can be cut off, and only by SIGKILL: its complete copy is beside it.
                ASSERT_TRUE(c.hard_linked && c.signal_number == SIGKILL) << c.what << " trial " << trial;
                ASSERT_EQ(read_bytes(scratch.file(guard)), new_text) << c.what << " trial " << trial;
                ++cut_off;
            }
            if (c.signal_number != SIGKILL) {
                // These signals wait until a write in place is done; a copy being written is removed.
                if (c.moment == Moment::while_writing_in_place) {
                    ASSERT_EQ(left, new_text) << c.what << " trial " << trial;
                }
                ASSERT_EQ(names_here(), names) << c.what << " trial " << trial;
                continue;
            }
            // The next run completes or clears whatever the killed one left, then adds what is missing.
            auto next = start("*.it", "next");
            ASSERT_EQ(next->wait(), 0) << c.what << " trial " << trial << ": " << next->standard_error();
            if (guard_left) {
                ASSERT_EQ(next->standard_output(), completed + title_question + "n") << c.what << " trial " << trial;
            }
            ASSERT_EQ(read_bytes(playlist()), new_text) << c.what << " trial " << trial;
            ASSERT_EQ(names_here(), names) << c.what << " trial " << trial;
            if (c.hard_linked) {
                ASSERT_EQ(fs::hard_link_count(playlist()), 2u) << c.what << " trial " << trial;
            }
        }
        std::cout << c.what << ": " << c.trials << " trials, " << guarded << " left a complete copy to finish from, "
                  << cut_off << " of them cut off while writing in place\n";
    }
}

}
