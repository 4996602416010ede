#include "RZAssetEntry.h"

#include "RZAssetInfo.h"
#include "RZAssetInfoDynamic.h"
#include "RZAssetManager.h"
#include "RZAssetStream.h"

#include "KRAXMLArchiver.h"
#include "KRUAssert.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "MutableSet.h"
#include "Set.h"

#include <algorithm>

TV_DEFINE_CLASS(RZAssetEntry, Object)

RZAssetEntry::~RZAssetEntry()
{
    for (const Ref<RZAssetInfo>& asset : mAssets) {
        if (auto* dynamic = dynamic_cast<RZAssetInfoDynamic*>(asset.get()); dynamic && dynamic->assetEntry() == this)
            dynamic->setAssetEntry(nullptr);
    }
}

Ref<RZAssetEntry> RZAssetEntry::initWithGUID(const QString& guid, const QString& streamGUID, RZAssetManager* manager)
{
    Ref<RZAssetEntry> entry = make();
    entry->mGUID = guid;
    RZAssetStream* stream = manager ? manager->assetStreamWithGUID(streamGUID, true) : nullptr;
    KRU_CASSERT(stream, "stream should exist at this point");
    if (stream)
        stream->addEntry(entry.get());
    return entry;
}

void RZAssetEntry::addAsset(RZAssetInfo* asset)
{
    if (!asset)
        return;
    if (std::none_of(mAssets.begin(), mAssets.end(), [asset](const Ref<RZAssetInfo>& a) { return a.get() == asset; }))
        mAssets.push_back(Ref<RZAssetInfo>::retain(asset));
    if (auto* dynamic = dynamic_cast<RZAssetInfoDynamic*>(asset))
        dynamic->setAssetEntry(this);
}

void RZAssetEntry::removeAsset(RZAssetInfo* asset)
{
    const Ref<RZAssetEntry> keepSelf = Ref<RZAssetEntry>::retain(this);
    const auto found = std::find_if(mAssets.begin(), mAssets.end(),
                                    [asset](const Ref<RZAssetInfo>& a) { return a.get() == asset; });
    if (found == mAssets.end())
        return;
    if (auto* dynamic = dynamic_cast<RZAssetInfoDynamic*>(asset); dynamic && dynamic->assetEntry() == this)
        dynamic->setAssetEntry(nullptr);
    mAssets.erase(found);
    if (mAssets.empty()) {
        const std::vector<RZAssetStream*> streams = mStreams;
        for (RZAssetStream* stream : streams)
            stream->removeEntry(this);
    }
}

void RZAssetEntry::addStream(RZAssetStream* stream)
{
    if (stream && std::find(mStreams.begin(), mStreams.end(), stream) == mStreams.end())
        mStreams.push_back(stream);
}

void RZAssetEntry::removeStream(RZAssetStream* stream)
{
    mStreams.erase(std::remove(mStreams.begin(), mStreams.end(), stream), mStreams.end());
}

void RZAssetEntry::invalidateTouch()
{
    mTouched = false;
    for (const Ref<RZAssetInfo>& asset : mAssets)
        asset->invalidateTouch();
}

void RZAssetEntry::touchAllAssets()
{
    mTouched = true;
    for (const Ref<RZAssetInfo>& asset : mAssets)
        asset->touch();
}

void RZAssetEntry::removeUnreferencedStreamEntryAssets()
{
    const Ref<RZAssetEntry> keepSelf = Ref<RZAssetEntry>::retain(this);
    const std::vector<Ref<RZAssetInfo>> assets = mAssets;
    for (const Ref<RZAssetInfo>& asset : assets) {
        if (asset->wasTouched())
            continue;
        if (RZAssetManager* host = asset->host())
            host->removeLocalAsset(asset.get());
        else
            removeAsset(asset.get());
    }
}

void RZAssetEntry::protectAssetFilesWithArchiverAndStreamDirectory(KRAXMLArchiver* archiver,
                                                                   const QString& streamFolder)
{
    KRU_PARAMETER_ASSERT(archiver);
    KRU_PARAMETER_ASSERT(streamFolder);
    if (!archiver || streamFolder.isNull())
        return;
    for (const Ref<RZAssetInfo>& asset : mAssets)
        asset->protectAssetFilesWithArchiver(*archiver);
    const QString folder = RZAssetJoinPath(streamFolder, mGUID);
    RZAssetInfo::protectFile(QStringLiteral("caption.xml"), folder, *archiver);
    RZAssetInfo::protectFile(QStringLiteral("caption.xmlgz"), folder, *archiver);
    RZAssetInfo::protectFile(QStringLiteral("entryInfo.plist"), folder, *archiver);
}

void RZAssetEntry::encodeWithKeyedArchiver(KeyedArchiver& archiver) const
{
    archiver.encodeString(mGUID, QStringLiteral("GUID"));
    const Ref<MutableSet> streams = MutableSet::make();
    for (RZAssetStream* stream : mStreams)
        streams->addObject(Ref<RZAssetStream>::retain(stream));
    archiver.encodeObject(streams.get(), QStringLiteral("streams"));
    const Ref<MutableSet> assets = MutableSet::make();
    for (const Ref<RZAssetInfo>& asset : mAssets)
        assets->addObject(asset);
    archiver.encodeObject(assets.get(), QStringLiteral("assets"));
}

void RZAssetEntry::initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver)
{
    mGUID = unarchiver.decodeStringForKey(QStringLiteral("GUID"));
    mTouched = false;
    // The streams are read so that the archive stays whole, but the back pointers are made
    // afresh from the streams that hold the entry, which own it.
    unarchiver.decodeObjectForKey(QStringLiteral("streams"));
    if (const Ref<Set> assets = unarchiver.decodeObjectOfClassForKey<Set>(QStringLiteral("assets"))) {
        for (Object* object : *assets) {
            if (auto* asset = dynamic_cast<RZAssetInfo*>(object))
                mAssets.push_back(Ref<RZAssetInfo>::retain(asset));
        }
    }
}
