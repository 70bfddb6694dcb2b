// Fuzzes a whole cut: probe the input as the file list does, then cut a range
// of it (start and length taken from the input's last bytes) into an MP3
// in a scratch folder, on the engine's worker thread. Besides crashes,
// sanitizer reports and hangs, a finding is a job that ends without a final
// status, with progress outside its range, or a completed entry without its
// output file.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "AVConvert.h"
#include "FuzzInput.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Clip times: mostly short ordinary ranges, sometimes values no window would
// send but a job can hold.
double SecondsFrom(uint8_t byte) {
    static const double kOdd[] = {NAN, INFINITY, -INFINITY, -1.0, 1e300, -1e300, 4e9, 1e-9};
    if (byte & 0x80) return kOdd[byte & 7];
    return byte * 0.02;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile input(data, size, 2);
    if (!input.ok()) return 0;
    const std::string outFolder = fuzz::ScratchFolder() + "/out";
    std::filesystem::create_directories(outFolder);
    fuzz::EmptyFolder(outFolder);

    AVConvert engine;
    engine.m_probePath = input.path();
    // The cutter only takes files its probe accepts.
    if (engine.ProbeFile() < 0 || engine.m_defaultEndUs < 0) return 0;

    const double start = SecondsFrom(input.trailer(0));
    const double length = SecondsFrom(input.trailer(1));
    engine.Start(CutJob{input.path(), outFolder, start, start + length});
    engine.WaitForWorker();

    const uint8_t status = engine.m_fileStatus[0];
    fuzz::Trap(status == 1 || status == 2);
    fuzz::Trap(engine.m_currentIndex == 1);
    const int percent = engine.m_percent;
    fuzz::Trap(percent >= -1 && percent <= 100);
    // A failed entry always says why.
    if (status == 2) fuzz::Trap(!engine.m_entryReasons[0].empty());
    if (status == 1) {
        struct stat info {};
        fuzz::Trap(stat(engine.m_outputPaths[0].c_str(), &info) == 0 && S_ISREG(info.st_mode));
    }
    return 0;
}
