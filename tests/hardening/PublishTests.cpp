// Outputs under faults, through the real command line tool: a file-size limit
// or a full disk at any point of a cut and a join, names already taken by
// links, folders and pipes, another user racing to plant links under the
// final names, kills and stop signals at any moment, inputs that decode to
// nothing, output folders that cannot take a file. Every case ends the same
// way: no file under a final name that fails `zorvani-cli verify`, nothing
// outside the output folder changed (Scene::ExpectIntact), and a failure
// says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "Scene.h"
#include "TestSupport.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kLineLimit = std::chrono::milliseconds(kJobTimeLimit);

// Inputs shared by every case, in a folder that Scene checks stays as it was.
struct Inputs {
    testsupport::TempDir folder;
    std::string tone;     // 8 s, 44100 Hz stereo WAV
    std::string joinA;    // 2 s, 22050 Hz mono WAV
    std::string joinB;    // 2 s, 48000 Hz stereo WAV
    std::string long_;    // 60 s, 44100 Hz mono WAV: a job long enough to be stopped
    std::string longMp3;  // 60 s, 44100 Hz stereo MP3: a lossless cut to be stopped
    std::string hollow;   // an MP3 that probes as 2 s of audio and decodes to nothing
};

// MPEG-1 Layer III frames whose side information all reads as 0xFF: the
// headers say 2 s of 128 kbps audio, the decoder rejects every frame.
bool MakeHollowMp3(const std::string& source, const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(source);
    size_t at = 0;
    int frames = 0;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF && (bytes[at + 1] & 0xE0) == 0xE0) {
        const size_t length = 144 * 128000 / 44100 + ((bytes[at + 2] >> 1) & 1);
        for (size_t i = at + 4; i < std::min(at + length, bytes.size()); ++i) bytes[i] = 0xFF;
        at += length;
        ++frames;
    }
    return frames > 10 && WriteBytes(path, bytes);
}

const Inputs& SharedInputs() {
    static Inputs* inputs = [] {
        auto* in = new Inputs;
        in->tone = in->folder.file("tone.wav");
        in->joinA = in->folder.file("a.wav");
        in->joinB = in->folder.file("b.wav");
        in->long_ = in->folder.file("long.wav");
        in->hollow = in->folder.file("hollow.mp3");
        in->longMp3 = in->folder.file("longmp3.mp3");
        const std::string plain = in->folder.file("plain.mp3");
        bool ok = testsupport::MakeTone(in->tone, Tone(8.0)) &&
                  testsupport::MakeTone(in->joinA, Tone(2.0, 22050, 1)) &&
                  testsupport::MakeTone(in->joinB, Tone(2.0, 48000, 2)) &&
                  testsupport::MakeTone(in->long_, Tone(60.0, 44100, 1)) &&
                  testsupport::MakeTone(
                      in->longMp3, Tone(60.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"})) &&
                  testsupport::MakeTone(plain, Tone(2.0, 44100, 1,
                                                    {"-c:a", "libmp3lame", "-b:a", "128k",
                                                     "-write_xing", "0", "-id3v2_version", "0"})) &&
                  MakeHollowMp3(plain, in->hollow);
        fs::remove(plain);
        EXPECT_TRUE(ok) << "the inputs could not be made";
        return in;
    }();
    return *inputs;
}

// One job as the command line runs it, into an output folder.
struct Job {
    std::string name;
    std::function<std::vector<std::string>(const std::string& out)> args;
    std::string output;  // the file name it writes when nothing is in the way
};

std::vector<std::string> CutArgs(const std::string& input, const std::string& end,
                                 const std::string& out) {
    return {CliProgram(), "cut", input, "--start", "00:00:00.000", "--end", end, "--out", out};
}

std::vector<std::string> JoinArgs(const std::vector<std::string>& inputs, const std::string& out) {
    std::vector<std::string> args = {CliProgram(), "join"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"--out", out});
    return args;
}

Job Cut() {
    return {
        "cut",
        [](const std::string& out) { return CutArgs(SharedInputs().tone, "00:00:06.000", out); },
        "tone.mp3"};
}

Job Join() {
    return {"join",
            [](const std::string& out) {
                return JoinArgs({SharedInputs().joinA, SharedInputs().joinB}, out);
            },
            "a.mp3"};
}

// Jobs long enough to be caught in the middle.
Job LongCut() {
    return {
        "long cut",
        [](const std::string& out) { return CutArgs(SharedInputs().long_, "00:01:00.000", out); },
        "long.mp3"};
}

// An MP3 cut copies its frames without re-encoding them.
Job LongLosslessCut() {
    return {
        "long lossless cut",
        [](const std::string& out) { return CutArgs(SharedInputs().longMp3, "00:00:59.000", out); },
        "longmp3.mp3"};
}

Job LongJoin() {
    return {"long join",
            [](const std::string& out) {
                return JoinArgs({SharedInputs().long_, SharedInputs().long_}, out);
            },
            "long.mp3"};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Publishing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SharedInputs(); }
    static std::string InputFolder() { return SharedInputs().folder.path().string(); }
};

// A limit on the file size stands for a disk that fills up at that point: the
// header, the first frames, the middle, the very last byte. The job fails,
// names the cause, and leaves neither the final name nor the temporary file.
TEST_F(Publishing, AFileSizeLimitAnywhereFailsCleanlyWithItsReason) {
    for (const Job& job : {Cut(), Join()}) {
        Scene unlimited(InputFolder());
        ChildProcess whole(job.args(unlimited.out()));
        ASSERT_EQ(whole.Finish(), 0) << whole.output();
        const auto size = static_cast<long long>(fs::file_size(unlimited.out() + "/" + job.output));
        unlimited.ExpectIntact();

        for (const long long limit : {0LL, 100LL, 4096LL, size / 2, size - 1, size}) {
            SCOPED_TRACE(job.name + ", limit " + std::to_string(limit) + " of " +
                         std::to_string(size) + " bytes");
            Scene scene(InputFolder());
            ChildProcess child(job.args(scene.out()), limit);
            const int exit = child.Finish();
            if (limit >= size) {
                EXPECT_EQ(exit, 0) << child.output();
                EXPECT_EQ(LastLine(child.output()), scene.out() + "/" + job.output);
            } else {
                EXPECT_EQ(exit, 1) << child.output();
                EXPECT_TRUE(Contains(child.output(), job.output + ": file too large"))
                    << child.output();
                EXPECT_TRUE(NamesIn(scene.out()).empty());
            }
            scene.ExpectIntact();
        }
    }
}

// A real full disk: a small tmpfs, empty, nearly full or full before the job.
TEST_F(Publishing, AFullDiskFailsCleanlyWithItsReason) {
    constexpr int kPage = 4096;
    for (const Job& job : {Cut(), Join()}) {
        for (const int freePages : {8, 2, 0}) {
            SCOPED_TRACE(job.name + ", " + std::to_string(freePages) + " pages free");
            Scene scene(InputFolder());
            TmpfsMount disk(scene.out(), "size=" + std::to_string(8 * kPage));
            if (!disk.mounted()) GTEST_SKIP() << "this test may not mount a tmpfs";
            const std::string filler = scene.out() + "/filler";
            {
                std::ofstream out(filler, std::ios::binary);
                out << std::string(size_t(8 - freePages) * kPage, 'x');
            }
            ChildProcess child(job.args(scene.out()));
            EXPECT_EQ(child.Finish(), 1) << child.output();
            EXPECT_TRUE(Contains(child.output(), job.output + ": no space left on the device"))
                << child.output();
            EXPECT_EQ(NamesIn(scene.out()), std::set<std::string>{"filler"});
            EXPECT_EQ(fs::file_size(filler), size_t(8 - freePages) * kPage);
            scene.ExpectIntact({"filler"});
        }
    }
}

// Whatever already holds the final name keeps it, untouched; the output
// takes the next free name, and no link is followed.
TEST_F(Publishing, ANameTakenByALinkAFolderOrAPipeIsNeverUsed) {
    struct Planted {
        const char* name;
        std::function<bool(const Scene&, const std::string& at)> make;
    };
    const Planted cases[] = {
        {"symlink to the victim",
         [](const Scene& s, const std::string& at) {
             return symlink(s.victim().c_str(), at.c_str()) == 0;
         }},
        {"dangling symlink",
         [](const Scene& s, const std::string& at) {
             return symlink(s.file("nowhere.mp3").c_str(), at.c_str()) == 0;
         }},
        {"folder", [](const Scene&, const std::string& at) { return fs::create_directory(at); }},
        {"FIFO", [](const Scene&, const std::string& at) { return mkfifo(at.c_str(), 0644) == 0; }},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.name);
        Scene scene(InputFolder());
        const std::string taken = scene.out() + "/tone.mp3";
        ASSERT_TRUE(planted.make(scene, taken));
        struct stat before {};
        ASSERT_EQ(lstat(taken.c_str(), &before), 0);

        ChildProcess child(Cut().args(scene.out()));
        EXPECT_EQ(child.Finish(), 0) << child.output();
        EXPECT_EQ(LastLine(child.output()), scene.out() + "/tone(0).mp3");
        struct stat after {};
        ASSERT_EQ(lstat(taken.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        scene.ExpectIntact({"tone.mp3"});
    }
}

// Another user who may create entries in the output folder keeps replacing
// the final names with links to a victim file while cuts and joins run: the
// victim never changes, and every file the jobs leave is a finished MP3.
TEST_F(Publishing, ARacerPlantingLinksUnderTheFinalNamesNeverReachesTheVictim) {
    Scene scene(InputFolder());
    const std::vector<std::string> names = {"tone.mp3", "tone(0).mp3", "tone(1).mp3", "a.mp3",
                                            "a(0).mp3"};
    std::atomic<bool> done{false};
    std::atomic<long> plants{0};
    std::thread racer([&] {
        const std::string spare = scene.out() + "/.racer-link";
        while (!done) {
            for (const std::string& name : names) {
                unlink(spare.c_str());
                // rename() replaces whatever holds the name in one step.
                if (symlink(scene.victim().c_str(), spare.c_str()) == 0 &&
                    rename(spare.c_str(), (scene.out() + "/" + name).c_str()) == 0)
                    ++plants;
            }
        }
        unlink(spare.c_str());
    });
    for (int round = 0; round < 3; ++round) {
        for (const Job& job : {Cut(), Join()}) {
            ChildProcess child(job.args(scene.out()));
            EXPECT_EQ(child.Finish(), 0) << job.name << ":\n" << child.output();
        }
    }
    done = true;
    racer.join();
    EXPECT_GT(plants.load(), 0);
    std::set<std::string> planted(names.begin(), names.end());
    // The racer's links are its own; anything else must be a finished MP3.
    for (const std::string& name : NamesIn(scene.out())) {
        if (planted.count(name) && !fs::is_symlink(scene.out() + "/" + name)) planted.erase(name);
    }
    scene.ExpectIntact(planted);
}

// A kill at any moment (right at the start, at points of the progress, at
// random moments of a run): the final name holds a finished file or
// nothing, and no file of the job is left, not even a hidden one, since the
// output has no name until it is finished.
TEST_F(Publishing, AKillAtAnyMomentLeavesNothingButAFinishedFile) {
    std::mt19937 random(16);
    for (const Job& job : {LongCut(), LongLosslessCut(), LongJoin()}) {
        Scene timing(InputFolder());
        const auto started = std::chrono::steady_clock::now();
        ChildProcess whole(job.args(timing.out()));
        ASSERT_EQ(whole.Finish(), 0) << whole.output();
        const auto run = std::chrono::steady_clock::now() - started;

        // -1: at once; 0..100: once the progress shows it; the rest are
        // random moments within the time a whole run took.
        std::vector<int> progressPoints = {-1, 0, 30, 60, 90, 100};
        std::vector<std::chrono::microseconds> moments;
        std::uniform_real_distribution<double> share(0.0, 1.0);
        for (int i = 0; i < 4; ++i)
            moments.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(run * share(random)));
        const size_t cases = progressPoints.size() + moments.size();
        for (size_t i = 0; i < cases; ++i) {
            Scene scene(InputFolder());
            ChildProcess child(job.args(scene.out()));
            if (i < progressPoints.size()) {
                const int point = progressPoints[i];
                SCOPED_TRACE(job.name + ", killed at " + std::to_string(point) + "%");
                if (point >= 0)
                    child.WaitForLine(
                        [point](const std::string& l) { return ProgressPercent(l) >= point; },
                        kLineLimit);
            } else {
                SCOPED_TRACE(job.name + ", killed after " +
                             std::to_string(moments[i - progressPoints.size()].count()) + " us");
                std::this_thread::sleep_for(moments[i - progressPoints.size()]);
            }
            child.Signal(SIGKILL);
            const int exit = child.Finish();
            EXPECT_TRUE(exit == 128 + SIGKILL || exit == 0) << exit << "\n" << child.output();
            // A kill after the name was given leaves the finished file, which
            // ExpectIntact verifies; nothing else may be there.
            for (const std::string& name : NamesIn(scene.out()))
                EXPECT_EQ(name, job.output) << "left behind";
            scene.ExpectIntact();
        }
    }
}

// SIGTERM and SIGHUP stop a job the way Ctrl-C does: what was done so far is
// published as a finished file, the last progress line shows where the job
// stopped, and the last line is the path written.
TEST_F(Publishing, StopSignalsPublishWhatWasDone) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const Job& job : {LongCut(), LongJoin()}) {
            SCOPED_TRACE(job.name + ", signal " + std::to_string(signal));
            Scene scene(InputFolder());
            ChildProcess child(job.args(scene.out()));
            ASSERT_TRUE(child.WaitForLine(
                [](const std::string& l) { return ProgressPercent(l) >= 10; }, kLineLimit))
                << child.output();
            child.Signal(signal);
            EXPECT_EQ(child.Finish(), 1) << child.output();

            int lastPercent = -1;
            std::istringstream lines(child.output());
            for (std::string line; std::getline(lines, line);)
                if (ProgressPercent(line) >= 0) lastPercent = ProgressPercent(line);
            EXPECT_GE(lastPercent, 10);
            EXPECT_LT(lastPercent, 100) << child.output();
            EXPECT_TRUE(Contains(child.output(), job.name == "long cut"
                                                     ? "Stopped; kept"
                                                     : ": Stopped, partly kept ("))
                << child.output();

            const std::string written = LastLine(child.output());
            EXPECT_EQ(written, scene.out() + "/" + job.output);
            std::string report;
            EXPECT_TRUE(VerifyMp3(written, report)) << report;
            scene.ExpectIntact();
        }
    }
}

// Inputs that probe as audio but decode to nothing: no success, no file.
// A join with one good input publishes that input and still reports the
// failed one.
TEST_F(Publishing, InputsThatDecodeToNothingFailWithoutAFile) {
    const Inputs& in = SharedInputs();
    struct Case {
        const char* name;
        std::vector<std::string> (*args)(const std::string& out);
        const char* expected;  // in the output
        const char* written;   // the file left, or empty
    };
    const Case cases[] = {
        {"cut",
         [](const std::string& out) { return CutArgs(SharedInputs().hollow, "00:00:01.000", out); },
         "hollow.mp3: no audio could be decoded", ""},
        {"join of two",
         [](const std::string& out) {
             return JoinArgs({SharedInputs().hollow, SharedInputs().hollow}, out);
         },
         "hollow.mp3: no audio could be decoded", ""},
        {"join with a good input",
         [](const std::string& out) {
             return JoinArgs({SharedInputs().joinA, SharedInputs().hollow}, out);
         },
         "a.wav: Completed", "a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(InputFolder());
        ChildProcess child(c.args(scene.out()));
        EXPECT_EQ(child.Finish(), 1) << child.output();
        EXPECT_TRUE(Contains(child.output(), c.expected)) << child.output();
        EXPECT_TRUE(Contains(child.output(), in.hollow + ": ")) << child.output();
        if (*c.written == 0) {
            EXPECT_TRUE(NamesIn(scene.out()).empty());
        } else {
            EXPECT_EQ(NamesIn(scene.out()), std::set<std::string>{c.written});
            EXPECT_EQ(LastLine(child.output()), scene.out() + "/" + c.written);
        }
        scene.ExpectIntact();
    }
}

// An output folder that cannot take the file: each job says which folder
// and why, for every entry, and writes nothing anywhere.
TEST_F(Publishing, OutputFolderCausesAreNamed) {
    struct Case {
        const char* name;
        // Makes the folder (inside the scene); returns it, or empty to skip.
        std::function<std::string(Scene&, std::unique_ptr<TmpfsMount>&)> make;
        const char* cause;
    };
    const Case cases[] = {
        {"missing", [](Scene& s, auto&) { return s.out() + "/missing"; },
         "the output folder does not exist"},
        {"a file",
         [](Scene& s, auto&) {
             std::ofstream(s.out() + "/plain") << "a file";
             return s.out() + "/plain";
         },
         "the output folder is not a folder"},
        {"not writable",
         [](Scene& s, std::unique_ptr<TmpfsMount>& mount) {
             const std::string folder = s.out() + "/locked";
             fs::create_directory(folder);
             // Permissions do not bind root; a read-only file system does.
             if (geteuid() != 0) {
                 fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                 return folder;
             }
             mount = std::make_unique<TmpfsMount>(folder, "size=64k", true);
             return mount->mounted() ? folder : std::string();
         },
         "the output folder is not writable"},
    };
    for (const Case& c : cases) {
        for (const Job& job : {Cut(), Join()}) {
            SCOPED_TRACE(std::string(c.name) + ", " + job.name);
            Scene scene(InputFolder());
            std::unique_ptr<TmpfsMount> mount;
            const std::string folder = c.make(scene, mount);
            if (folder.empty()) {
                std::printf("skipped: %s (no way to make a folder root cannot write)\n", c.name);
                continue;
            }
            const auto before = Snapshot(scene.out());
            ChildProcess child(job.args(folder));
            EXPECT_EQ(child.Finish(), 1) << child.output();
            const std::string reason = folder + ": " + c.cause;
            // Every entry of the job says it.
            const size_t entries = job.name == "cut" ? 1 : 2;
            size_t said = 0;
            for (size_t at = 0; (at = child.output().find(reason, at)) != std::string::npos; ++at)
                ++said;
            EXPECT_EQ(said, entries) << child.output();
            EXPECT_EQ(Snapshot(scene.out()), before);
            mount.reset();
            std::error_code ignored;
            if (fs::is_directory(folder, ignored))
                fs::permissions(folder, fs::perms::owner_all, ignored);
            scene.ExpectIntact({"missing", "plain", "locked"});
        }
    }
}

}  // namespace
}  // namespace hardening
