// The asset record ("localAssets.plist") of a site document package, as the asset manager reads
// it. Whatever is read names no place outside the package, keeps its streams and entries linked
// both ways, survives a clean-up and writes again.

#include "FuzzSupport.h"

#include "RZAssetEntry.h"
#include "RZAssetInfo.h"
#include "RZAssetInfoDynamic.h"
#include "RZAssetManager.h"
#include "RZAssetStream.h"

#include "Dictionary.h"
#include "KeyedArchiver.h"

#include <QTemporaryDir>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tolvanefuzz::bytesOf(data, size);
    const Ref<RZAssetManager> manager = RZAssetManager::create();
    const bool read = manager->loadLocalAssetRecordData(bytes);
    TOLVANE_FUZZ_CHECK(read != manager->localAssetPlistReadFailed());

    for (const Ref<RZAssetInfo>& asset : manager->localAssets())
        TOLVANE_FUZZ_CHECK(asset->hasLocationInsidePackage() && asset->host() == manager.get());
    for (const Ref<RZAssetStream>& stream : manager->localStreams()) {
        TOLVANE_FUZZ_CHECK(RZAssetInfo::isSafePathComponent(stream->GUID()));
        for (const Ref<RZAssetEntry>& entry : stream->entries()) {
            const auto& streams = entry->streams();
            TOLVANE_FUZZ_CHECK(std::find(streams.begin(), streams.end(), stream.get()) != streams.end());
            for (const Ref<RZAssetInfo>& asset : entry->assets())
                TOLVANE_FUZZ_CHECK(asset->hasLocationInsidePackage());
        }
    }

    manager->documentWillStartSaving();
    manager->removeUnreferencedLocalAssetsWithMap(*Dictionary::make());
    static QTemporaryDir folder;
    TOLVANE_FUZZ_CHECK(manager->saveLocalAssetPlistToBundleWithPath(folder.path()));
    return 0;
}
