#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "TestSupport.h"

namespace hardening {

// Every entry of a folder tree described without reading file contents: a
// change of any file (its size, mode, inode or modification time), a new or
// a missing entry, or a link pointing elsewhere shows as a difference.
// `skip` (a folder inside `root`) is left out.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot Snapshot(const std::string& root, const std::string& skip = {});

// The scene of one fault case: a fresh folder holding the output folder
// `out`, a victim file beside it that no job may touch, and the shared input
// folder. ExpectIntact() is how every case ends: in the output folder only
// finished MP3s (each passes `zorvani-cli verify`), the entries the case
// planted and, after a kill, hidden temporary files; outside it, nothing
// changed.
class Scene {
public:
    explicit Scene(const std::string& inputFolder);

    std::string file(const std::string& name) const { return m_root.file(name); }
    const std::string& out() const { return m_out; }
    const std::string& victim() const { return m_victim; }

    // Takes the "before" picture again (after the case planted things).
    void Remember();
    void ExpectIntact(const std::set<std::string>& planted = {}, bool killed = false) const;

private:
    testsupport::TempDir m_root;
    std::string m_out;
    std::string m_victim;
    std::string m_inputFolder;
    TreeSnapshot m_before;
    TreeSnapshot m_inputsBefore;
};

// Names in a folder (every kind of entry), sorted.
std::set<std::string> NamesIn(const std::string& folder);

// A tmpfs mounted over a folder for the object's life. Mounting needs the
// right to; `mounted()` says whether it worked, so a test can skip.
class TmpfsMount {
public:
    TmpfsMount(const std::string& folder, const std::string& options, bool readOnly = false);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

}  // namespace hardening
