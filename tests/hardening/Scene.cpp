/*
 * Checks that a fault case harmed nothing outside its output folder. Snapshot walks a tree and
 * records an lstat-based description for each path. Scene builds the output folder and the victim
 * file, then takes its baseline snapshots through Remember. ExpectIntact compares fresh snapshots
 * with that baseline and then checks each entry left in the output folder. TmpfsMount ties a tmpfs
 * mount to an object's lifetime.
 */
#include "Scene.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "JobRunner.h"

namespace hardening {

namespace fs = std::filesystem;

namespace {

// lstat describes a symlink itself rather than its target, and a missing path reads "gone".
std::string Describe(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return "gone";
    std::string text = "mode " + std::to_string(info.st_mode) + " size " +
                       std::to_string(info.st_size) + " inode " + std::to_string(info.st_ino) +
                       " mtime " + std::to_string(info.st_mtim.tv_sec) + "." +
                       std::to_string(info.st_mtim.tv_nsec);
    // Appending the link target makes a link that now points elsewhere show up as a difference.
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        text += " -> " + fs::read_symlink(path, error).string();
    }
    return text;
}

}  // namespace

TreeSnapshot Snapshot(const std::string& root, const std::string& skip) {
    TreeSnapshot snapshot;
    std::error_code error;
    // An error ends the walk quietly and keeps the entries gathered so far.
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        if (!skip.empty() && path == skip) {
            // The skipped folder is neither recorded nor entered, so nothing written inside it
            // counts as a change.
            it.disable_recursion_pending();
            continue;
        }
        snapshot[path] = Describe(path);
    }
    return snapshot;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

Scene::Scene(const std::string& inputFolder)
    : m_out(m_root.file("out")), m_victim(m_root.file("victim.mp3")), m_inputFolder(inputFolder) {
    fs::create_directory(m_out);
    std::ofstream(m_victim) << "the victim's own content";
    // The baseline is taken after the output folder and victim exist, so they are part of
    // "before".
    Remember();
}

void Scene::Remember() {
    m_before = Snapshot(m_root.path().string(), m_out);
    m_inputsBefore = Snapshot(m_inputFolder);
}

void Scene::ExpectIntact(const std::set<std::string>& planted, bool killed) const {
    EXPECT_EQ(Snapshot(m_root.path().string(), m_out), m_before)
        << "something outside the output folder changed";
    EXPECT_EQ(Snapshot(m_inputFolder), m_inputsBefore) << "an input changed";
    std::ifstream victim(m_victim);
    const std::string content((std::istreambuf_iterator<char>(victim)), {});
    EXPECT_EQ(content, "the victim's own content");

    for (const std::string& name : NamesIn(m_out)) {
        if (planted.count(name) != 0) continue;
        const std::string path = m_out + "/" + name;
        if (name[0] == '.') {
            // Only a kill may leave the hidden temporary file behind.
            EXPECT_TRUE(killed) << "temporary file left: " << name;
            continue;
        }
        std::error_code error;
        // symlink_status makes a link under a final name fail here instead of being followed to a
        // real MP3.
        if (!fs::is_regular_file(fs::symlink_status(path, error))) {
            ADD_FAILURE() << "not a regular file under a final name: " << name;
            continue;
        }
        std::string report;
        EXPECT_TRUE(VerifyMp3(path, report)) << name << ":\n" << report;
    }
}

TmpfsMount::TmpfsMount(const std::string& folder, const std::string& options, bool readOnly)
    : m_folder(folder) {
    m_mounted =
        mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH unmounts lazily, so the unmount still goes ahead while files on the tmpfs are
    // open.
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
}

}  // namespace hardening
