// Outputs that have no name before they are finished, under faults, through
// the real command line tool: the hidden ".part" way forced (as on a file
// system without unnamed files) and the parts killed runs leave, another
// user who swaps the output folder or the temporary file for a link in a
// folder both may write into, and the output folder renamed or deleted while
// a join runs. Whatever happens, a job reports success only for its own,
// finished file, at the path where it is, and writes nothing elsewhere.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "TestSupport.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

constexpr auto kLineLimit = std::chrono::milliseconds(kJobTimeLimit);
// The user the jobs run as, and another one who races them.
constexpr int kJobUser = 65534;
constexpr int kOtherUser = 65533;
constexpr char kNoUnnamedFiles[] = "ZORVANI_TEST_NO_TMPFILE";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Sets an environment variable for the children started while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, bool set) : m_name(name) {
        if (set) setenv(name, "1", 1);
    }
    ~ScopedEnvironment() { unsetenv(m_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
};

// 60 s of 44100 Hz mono: long enough to be caught in the middle. In a folder
// every user may read, since some jobs run as another user.
const std::string& LongInput() {
    static const testsupport::TempDir folder;
    static const std::string path = [] {
        chmod(folder.path().c_str(), 0755);
        const std::string input = folder.file("long.wav");
        EXPECT_TRUE(testsupport::MakeTone(input, Tone(60.0, 44100, 1)));
        chmod(input.c_str(), 0644);
        return input;
    }();
    return path;
}

std::vector<std::string> LongCutInto(const std::string& out) {
    return {CliProgram(), "cut",          LongInput(), "--start", "00:00:00.000",
            "--end",      "00:01:00.000", "--out",     out};
}

std::vector<std::string> LongJoinInto(const std::string& out) {
    return {CliProgram(), "join", LongInput(), LongInput(), "--out", out};
}

// A folder every user may write into, without the sticky bit, so that anyone
// may rename or remove what is in it: the output folder `out` (as open), a
// folder `elsewhere` that a planted link points to, and a victim file.
class SharedFolder {
public:
    SharedFolder() {
        char pattern[] = "/tmp/zorvani-shared-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "";
        chmod(m_root.c_str(), 0777);
        for (const std::string& folder : {out(), elsewhere()}) {
            fs::create_directory(folder);
            chmod(folder.c_str(), 0777);
        }
        std::ofstream(victim()) << "the victim's own content";
        chmod(victim().c_str(), 0666);
    }
    ~SharedFolder() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    std::string file(const std::string& name) const { return m_root + "/" + name; }
    std::string out() const { return file("out"); }
    std::string elsewhere() const { return file("elsewhere"); }
    std::string victim() const { return file("victim.mp3"); }

    // The hidden parts in the output folder (or wherever `folder` says).
    std::vector<std::string> Parts(const std::string& folder) const {
        std::vector<std::string> parts;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".zorvani-", 0) == 0) parts.push_back(name);
        }
        return parts;
    }

    // What every case ends with: nothing written where a link pointed, the
    // victim as it was, and a job that reports success reports its own
    // finished file where it is.
    void ExpectTruth(const ChildProcess& job, int exit, int jobUser) const {
        EXPECT_TRUE(fs::is_empty(elsewhere())) << "the job wrote where a link pointed";
        std::ifstream in(victim());
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
                  "the victim's own content");
        if (exit != 0) {
            EXPECT_TRUE(Contains(job.output(), "Failure")) << job.output();
            return;
        }
        const std::string written = LastLine(job.output());
        struct stat info {};
        ASSERT_EQ(lstat(written.c_str(), &info), 0) << "reported path missing: " << written;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << written;
        // The job's own file: nobody else can make a file owned by its user.
        if (jobUser >= 0) {
            EXPECT_EQ(int(info.st_uid), jobUser) << written;
        }
        std::string report;
        EXPECT_TRUE(VerifyMp3(written, report)) << report;
    }

private:
    std::string m_root;
};

// Runs `act` in a child process as the other user, to its end.
bool AsOtherUser(const std::function<void()>& act) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
            _exit(126);
        act();
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool ReachedPercent(ChildProcess& job, int percent) {
    return job.WaitForLine(
        [percent](const std::string& l) { return ProgressPercent(l) >= percent; }, kLineLimit);
}

// A killed run leaves its part (only that way has one), and the next job in
// the folder removes it; parts of live jobs, and entries that are no part
// of ours, stay.
TEST(PublishParts, TheNextJobRemovesWhatKilledRunsLeftAndNothingElse) {
    const ScopedEnvironment parts(kNoUnnamedFiles, true);
    SharedFolder shared;
    ChildProcess killed(LongCutInto(shared.out()));
    ASSERT_TRUE(ReachedPercent(killed, 20)) << killed.output();
    killed.Signal(SIGKILL);
    killed.Finish();
    ASSERT_EQ(shared.Parts(shared.out()).size(), 1u) << "a killed run on this way leaves its part";
    const std::string left = shared.Parts(shared.out())[0];

    struct Planted {
        const char* name;
        // Makes the entry at `at`: a descriptor to keep open while the job
        // runs, -1 for none, -2 when it could not be made.
        std::function<int(const std::string& at)> make;
        bool stays;
    };
    const std::string victim = shared.victim();
    const Planted planted[] = {
        {".zorvani-abandoned000.part",
         [](const std::string& at) {
             std::ofstream(at) << "left by a run that was killed";
             return -1;
         },
         false},
        {".zorvani-heldbyalive0.part",
         [](const std::string& at) {
             std::ofstream(at) << "written by a job that is still running";
             const int held = open(at.c_str(), O_RDONLY | O_CLOEXEC);
             return held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0 ? held : -2;
         },
         true},
        {".zorvani-alinktoavict.part",
         [&victim](const std::string& at) {
             return symlink(victim.c_str(), at.c_str()) == 0 ? -1 : -2;
         },
         true},
        {".zorvani-afolder00000.part",
         [](const std::string& at) { return fs::create_directory(at) ? -1 : -2; }, true},
        {"zorvani-notours.part",
         [](const std::string& at) {
             std::ofstream(at) << "a file of the user's";
             return -1;
         },
         true},
    };
    std::vector<int> held;
    // Either way of making the output clears what killed runs left.
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "part forced");
        for (const Planted& p : planted) {
            std::error_code error;
            const std::string at = shared.out() + "/" + p.name;
            if (fs::exists(fs::symlink_status(at, error))) continue;
            const int descriptor = p.make(at);
            EXPECT_NE(descriptor, -2) << p.name;
            if (descriptor >= 0) held.push_back(descriptor);
        }
        const ScopedEnvironment way(kNoUnnamedFiles, !unnamed);
        ChildProcess job({CliProgram(), "cut", LongInput(), "--start", "00:00:00.000", "--end",
                          "00:00:01.000", "--out", shared.out()});
        const int exit = job.Finish();
        EXPECT_EQ(exit, 0) << job.output();
        shared.ExpectTruth(job, exit, -1);
        EXPECT_FALSE(fs::exists(shared.out() + "/" + left)) << "the killed run's part stays";
        for (const Planted& p : planted) {
            std::error_code error;
            EXPECT_EQ(fs::exists(fs::symlink_status(shared.out() + "/" + p.name, error)), p.stays)
                << p.name;
        }
        fs::remove(shared.out() + "/long.mp3");
    }
    for (const int descriptor : held) close(descriptor);
}

// The output folder renamed or deleted while a join runs, with an unnamed
// file and with a part: a renamed folder still gets the file, and the path
// printed is where it is now; a deleted one is named as the cause.
TEST(PublishParts, AFolderRenamedOrDeletedDuringAJoinIsReportedAsItIs) {
    for (const bool parts : {false, true}) {
        for (const bool deleted : {false, true}) {
            SCOPED_TRACE(std::string(parts ? "part forced, " : "unnamed file, ") +
                         (deleted ? "deleted" : "renamed"));
            const ScopedEnvironment way(kNoUnnamedFiles, parts);
            SharedFolder shared;
            ChildProcess job(LongJoinInto(shared.out()));
            ASSERT_TRUE(ReachedPercent(job, 30)) << job.output();
            const std::string moved = shared.file("moved");
            if (deleted)
                fs::remove_all(shared.out());
            else
                fs::rename(shared.out(), moved);
            const int exit = job.Finish();
            shared.ExpectTruth(job, exit, -1);
            if (deleted) {
                EXPECT_EQ(exit, 1) << job.output();
                EXPECT_TRUE(
                    Contains(job.output(), shared.out() + ": the output folder was deleted"))
                    << job.output();
            } else {
                EXPECT_EQ(exit, 0) << job.output();
                EXPECT_EQ(LastLine(job.output()), moved + "/long.mp3");
                EXPECT_TRUE(shared.Parts(moved).empty());
            }
        }
    }
}

// The user's own links to the output folder (a Music folder on another disk)
// are followed, and the path printed keeps the spelling the user gave.
TEST(PublishParts, TheUsersOwnLinksToTheFolderAreFollowed) {
    struct Case {
        const char* name;
        const char* given;  // the folder given, in the shared folder
    };
    const Case cases[] = {
        {"a link", "link"},
        {"a link with a trailing slash", "link/"},
        {"a link to a link", "linktolink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder shared;
        ASSERT_EQ(symlink("out", shared.file("link").c_str()), 0);
        ASSERT_EQ(symlink(shared.file("link").c_str(), shared.file("linktolink").c_str()), 0);
        ChildProcess job({CliProgram(), "cut", LongInput(), "--start", "00:00:00.000", "--end",
                          "00:00:01.000", "--out", shared.file(c.given)});
        const int exit = job.Finish();
        EXPECT_EQ(exit, 0) << job.output();
        shared.ExpectTruth(job, exit, -1);
        const std::string written = LastLine(job.output());
        EXPECT_EQ(written.rfind(shared.file(c.given), 0), 0u) << written;
        std::error_code error;
        EXPECT_TRUE(fs::equivalent(written, shared.out() + "/long.mp3", error)) << written;
    }
}

// Another user swaps the output folder or the temporary file for a link, or
// removes the file, in a folder both may write into: the job never writes
// where the link points and never reports success for a file that is not its
// own.
TEST(PublishParts, LinkSwapsByAnotherUserNeverRedirectTheJobOrItsReport) {
    if (geteuid() != 0) GTEST_SKIP() << "running jobs as two other users needs root";
    {
        // 126: the user could not be taken on, 127: the program is out of
        // its reach (a build folder only its owner may enter).
        ChildProcess probe({CliProgram(), "probe", LongInput()}, -1, kJobUser);
        const int exit = probe.Finish();
        if (exit == 126 || exit == 127)
            GTEST_SKIP() << "user " << kJobUser << " cannot run " << CliProgram();
        ASSERT_EQ(exit, 0) << probe.output();
    }
    struct Case {
        const char* name;
        bool parts;        // the ".part" way forced
        int atPercent;     // when the swap happens; -1: before the job starts
        bool beforeStart;  // the job is given the link itself
        // The swap, run as the other user; `part` is the job's part, if any.
        std::function<void(const SharedFolder&, const std::string& part)> swap;
        const char* cause;  // the failure's cause, or empty when the job succeeds
    };
    const Case cases[] = {
        {"the folder given is another user's link", false, -1, true,
         [](const SharedFolder& s, const std::string&) {
             symlink(s.elsewhere().c_str(), s.file("link").c_str());
         },
         "the output folder is a link that belongs to another user"},
        {"the folder swapped for a link during the job", false, 30, false,
         [](const SharedFolder& s, const std::string&) {
             rename(s.out().c_str(), s.file("moved").c_str());
             symlink(s.elsewhere().c_str(), s.out().c_str());
         },
         ""},
        {"the folder swapped for a link, part forced", true, 30, false,
         [](const SharedFolder& s, const std::string&) {
             rename(s.out().c_str(), s.file("moved").c_str());
             symlink(s.elsewhere().c_str(), s.out().c_str());
         },
         ""},
        {"the part renamed away and a link to the victim in its place", true, 30, false,
         [](const SharedFolder& s, const std::string& part) {
             rename(part.c_str(), s.file("stolen.mp3").c_str());
             symlink(s.victim().c_str(), part.c_str());
         },
         ""},
        {"the part removed and a file of the other user in its place", true, 30, false,
         [](const SharedFolder&, const std::string& part) {
             unlink(part.c_str());
             const int planted = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             if (planted >= 0) close(planted);
         },
         "the temporary file was removed while it was written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment way(kNoUnnamedFiles, c.parts);
        SharedFolder shared;
        if (c.beforeStart) {
            ASSERT_TRUE(AsOtherUser([&] { c.swap(shared, ""); }));
        }
        ChildProcess job(LongCutInto(c.beforeStart ? shared.file("link") : shared.out()), -1,
                         kJobUser);
        if (!c.beforeStart) {
            ASSERT_TRUE(ReachedPercent(job, c.atPercent)) << job.output();
            const std::vector<std::string> parts = shared.Parts(shared.out());
            ASSERT_EQ(parts.size(), c.parts ? 1u : 0u);
            const std::string part = c.parts ? shared.out() + "/" + parts[0] : "";
            ASSERT_TRUE(AsOtherUser([&] { c.swap(shared, part); }));
        }
        const int exit = job.Finish();
        shared.ExpectTruth(job, exit, kJobUser);
        if (*c.cause != 0) {
            EXPECT_EQ(exit, 1) << job.output();
            EXPECT_TRUE(Contains(job.output(), c.cause)) << job.output();
        } else {
            EXPECT_EQ(exit, 0) << job.output();
        }
    }
}

}  // namespace
}  // namespace hardening
