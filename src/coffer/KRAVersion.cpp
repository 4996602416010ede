#include "KRAVersion.h"

#include <atomic>

namespace {
std::atomic<KRAVersion> currentArchivingVersion{KRACurrentArchivedVersions.documentVersion};
} // namespace

void kraxmlSetCurrentDocumentArchivingVersion(KRAVersion version)
{
    currentArchivingVersion.store(version, std::memory_order_relaxed);
}

KRAVersion kraxmlCurrentDocumentArchivingVersion()
{
    return currentArchivingVersion.load(std::memory_order_relaxed);
}

KRAVersion kraxmlDowngradeDocumentVersion(KRAVersion version)
{
    if (version <= KRA07MinimumDocumentVersion - 1)
        return version % 10000000000ULL;
    return version;
}

KRAVersion kraxmlUpgradeDocumentVersion(KRAVersion stored)
{
    // Generation-5 documents stored at most 2004102100; anything else below generation 6 came
    // from generation 6, which also dropped its digit.
    if (stored <= KRA05DocumentVersion - KRA05MinimumDocumentVersion)
        return stored + KRA05MinimumDocumentVersion;
    if (stored >= KRA06MinimumDocumentVersion)
        return stored;
    return stored + KRA06MinimumDocumentVersion;
}
