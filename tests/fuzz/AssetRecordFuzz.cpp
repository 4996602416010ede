// The asset record ("localAssets.plist") of a site document package, as the asset manager reads
// it. Whatever is read names no place outside the package, keeps its streams and entries linked
// both ways, survives a clean-up and writes again.

#include "RZAssetEntry.h"
#include "RZAssetInfo.h"
#include "RZAssetInfoDynamic.h"
#include "RZAssetManager.h"
#include "RZAssetStream.h"

#include "Dictionary.h"
#include "KeyedArchiver.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Ref<RZAssetManager> manager = RZAssetManager::create();
    const bool read = manager->loadLocalAssetRecordData(bytes);
    check(read != manager->localAssetPlistReadFailed());

    for (const Ref<RZAssetInfo>& asset : manager->localAssets())
        check(asset->hasLocationInsidePackage() && asset->host() == manager.get());
    for (const Ref<RZAssetStream>& stream : manager->localStreams()) {
        check(RZAssetInfo::isSafePathComponent(stream->GUID()));
        for (const Ref<RZAssetEntry>& entry : stream->entries()) {
            const auto& streams = entry->streams();
            check(std::find(streams.begin(), streams.end(), stream.get()) != streams.end());
            for (const Ref<RZAssetInfo>& asset : entry->assets())
                check(asset->hasLocationInsidePackage());
        }
    }

    manager->documentWillStartSaving();
    manager->removeUnreferencedLocalAssetsWithMap(*Dictionary::make());
    static QTemporaryDir folder;
    check(manager->saveLocalAssetPlistToBundleWithPath(folder.path()));
    return 0;
}
