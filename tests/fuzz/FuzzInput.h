#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The engine and the player open media by path, so each fuzz input becomes a
// file. The last byte of the input chooses the file's extension (FFmpeg's
// format probe weighs it) and is not part of the file; `trailer` takes a few
// more bytes from the end for a target's own choices.
class InputFile {
public:
    // Writes the data, less its last 1 + `trailerBytes` bytes (at most 8),
    // to the scratch folder; trailer bytes missing from a short input read 0.
    InputFile(const uint8_t* data, size_t size, size_t trailerBytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const { return m_path; }
    bool ok() const { return !m_path.empty(); }
    uint8_t trailer(size_t i) const { return i < sizeof m_trailer ? m_trailer[i] : 0; }
    // How many leading bytes of the input went into the file.
    size_t bodySize() const { return m_bodySize; }

private:
    std::string m_path;
    size_t m_bodySize = 0;
    uint8_t m_trailer[8] = {};
};

// A folder of this process under /dev/shm (or /tmp), made once, for inputs
// and outputs.
const std::string& ScratchFolder();

// Removes every entry of a folder (not the folder itself).
void EmptyFolder(const std::string& folder);

// A broken promise of the code under test is a finding: the fuzzer stops here.
inline void Trap(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace fuzz
