/*
 * Turns each fuzz input into a file in a per-process scratch folder. ScratchFolder makes the
 * folder on its first call, and a static owner removes it at exit. InputFile takes the extension
 * byte and trailer bytes off the end, writes the rest, and deletes the file when destroyed.
 */
#include "FuzzInput.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace {

const char* const kExtensions[] = {".mp3", ".wav", ".m4a", ".ogg", ".flac", ".mp4",
                                   ".aac", ".wma", ".mkv", ".avi", ".bin",  ""};

}  // namespace

namespace {

// The folder lives as long as the process and is removed with everything in it
// when the fuzzer exits.
struct ScratchOwner {
    std::string path;
    ~ScratchOwner() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

ScratchOwner MakeScratch() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("zorvani-fuzz-" + std::to_string(getpid()));
    fs::create_directories(dir, error);
    return {dir.string()};
}

}  // namespace

const std::string& ScratchFolder() {
    static const ScratchOwner owner = MakeScratch();
    return owner.path;
}

void EmptyFolder(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

InputFile::InputFile(const uint8_t* data, size_t size, size_t trailerBytes) {
    // Clamped to the 8 trailer slots.
    trailerBytes = std::min(trailerBytes, sizeof m_trailer);
    size_t bodySize = size;
    uint8_t extension = 0;
    // Bytes come off the end in order: the last picks the extension, and the ones before it fill
    // the trailer from index 0. A short input leaves the later slots at 0.
    if (bodySize > 0) extension = data[--bodySize];
    for (size_t i = 0; i < trailerBytes && bodySize > 0; ++i) m_trailer[i] = data[--bodySize];

    const size_t kinds = sizeof kExtensions / sizeof kExtensions[0];
    // The modulo maps any byte onto the 12 entries; the last entry gives no extension.
    const std::string path = ScratchFolder() + "/input" + kExtensions[extension % kinds];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(bodySize));
    out.close();
    m_bodySize = bodySize;
    // The path is set only if the stream is still good after closing, so ok() is false after any
    // write failure.
    if (out) m_path = path;
}

InputFile::~InputFile() {
    if (!m_path.empty()) std::remove(m_path.c_str());
}

}  // namespace fuzz
