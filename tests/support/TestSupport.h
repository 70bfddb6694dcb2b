#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system temporary folder, removed with everything in
// it when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a program with an argument list (never through a shell) and returns its
// exit code, or -1 when it could not be started. Standard output and standard
// error are captured into `output` when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// `ffmpeg -hide_banner -loglevel error -nostdin -y ARGS...`; true on exit code 0.
bool RunFfmpeg(const std::vector<std::string>& args);

// A sine tone written by the ffmpeg command line. `extraOutputArgs` go right
// before the output path (codec, bit rate, format options).
struct ToneSpec {
    double seconds = 1.0;
    int sampleRate = 44100;
    int channels = 2;
    double frequency = 440.0;
    std::vector<std::string> extraOutputArgs;
};
bool MakeTone(const std::string& path, const ToneSpec& spec);

// Tones and silences one after the other, 44100 Hz stereo: a positive
// frequency is a tone, 0 a silence (digital zero), each `seconds` long.
// `outputArgs` go right before the output path (codec, bit rate).
struct Stretch {
    double frequency;
    double seconds;
};
bool MakeRecording(const std::string& path, const std::vector<Stretch>& stretches,
                   const std::vector<std::string>& outputArgs = {});

// A Matroska file of `seconds` with two audio tracks: the main one, stereo
// 440 Hz and marked as the default, then a mono 880 Hz commentary track.
bool MakeMainAndCommentary(const std::string& path, double seconds = 1.0);
inline constexpr double kMainTrackHz = 440.0;
inline constexpr double kCommentaryHz = 880.0;

// `ffprobe -v error -show_entries ENTRY -of default=nw=1:nk=1 PATH`, trimmed;
// for example FfprobeValue(path, "stream=sample_rate").
std::string FfprobeValue(const std::string& path, const std::string& entry);

// Path of a file under the source tree (ZORVANI_SOURCE_DIR, set by CTest).
std::string SourcePath(const std::string& relative);

// The whole content of a file; empty when it cannot be read.
std::string ReadAll(const std::string& path);

}  // namespace testsupport
