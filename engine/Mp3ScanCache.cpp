#include "Mp3ScanCache.h"

#include <sys/stat.h>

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
