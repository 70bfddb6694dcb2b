#include "Mp3ScanCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "Crc16.h"

namespace {

// The LAME tag of a source carries the CRC of its audio frames as their
// encoder wrote them. When the bytes still give it, every frame is the
// encoder's own and decodes, and the frames are copied without the decode
// check, which costs more than the rest of a copy together; a source without
// one, or whose bytes changed since, is checked frame by frame.
bool MusicIsAsEncoded(const mp3::FrameScan& scan, mp3::FileSource& file) {
    if (!scan.tag || !scan.tag->lame || scan.frames.empty()) return false;
    const uint64_t begin = scan.firstOffset + scan.tagFrameLength;
    const uint64_t end = scan.firstOffset + scan.tag->lame->musicLength;
    const mp3::FrameRecord& last = scan.frames.back();
    if (end <= begin || end > scan.fileSize || scan.frames.front().offset != begin ||
        last.offset + last.length > end)
        return false;
    // The scan took the frames' CRC on its way; the music runs over just
    // those frames nearly always.
    if (end == last.offset + last.length && scan.strayBytes == 0)
        return scan.framesCrc == scan.tag->lame->musicCrc;
    std::vector<uint8_t> block(size_t(1) << 20);
    uint16_t crc = 0;
    for (uint64_t at = begin; at < end;) {
        const size_t size = size_t(std::min<uint64_t>(block.size(), end - at));
        if (file.ReadAt(at, block.data(), size) != size) return false;
        crc = mp3::Crc16(block.data(), size, crc);
        at += size;
    }
    return crc == scan.tag->lame->musicCrc;
}

}  // namespace

bool Mp3ScanCache::IdentityOf(int descriptor, Identity& identity) {
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    identity = Identity{info.st_dev, info.st_ino, info.st_size,
                        int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    return true;
}

std::shared_ptr<const Mp3SourceFacts> Mp3ScanCache::Find(int descriptor) const {
    Identity identity;
    if (!m_facts || !IdentityOf(descriptor, identity) || !(identity == m_identity)) return nullptr;
    return m_facts;
}

void Mp3ScanCache::Keep(int descriptor, std::shared_ptr<const Mp3SourceFacts> facts) {
    Identity identity;
    if (!IdentityOf(descriptor, identity)) return;
    m_identity = identity;
    m_facts = std::move(facts);
}

std::shared_ptr<const Mp3SourceFacts> ScanMp3Source(mp3::FileSource& file, int descriptor,
                                                    Mp3ScanCache* cache) {
    if (cache != nullptr) {
        if (auto known = cache->Find(descriptor)) return known;
    }
    auto facts = std::make_shared<Mp3SourceFacts>();
    facts->scan = mp3::ScanFrames(file);
    if (facts->scan.Clean()) facts->asEncoded = MusicIsAsEncoded(facts->scan, file);
    if (cache != nullptr && facts->scan.readError.empty()) cache->Keep(descriptor, facts);
    return facts;
}
