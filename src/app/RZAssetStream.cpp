#include "RZAssetStream.h"

#include "RZAssetEntry.h"
#include "RZAssetInfo.h"
#include "RZAssetManager.h"

#include "KRAXMLArchiver.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "MutableSet.h"
#include "Set.h"
#include "String.h"

#include <algorithm>

TV_DEFINE_CLASS(RZAssetStream, Object)

RZAssetStream::~RZAssetStream()
{
    for (const Ref<RZAssetEntry>& entry : mEntries)
        entry->removeStream(this);
}

Ref<RZAssetStream> RZAssetStream::initWithGUID(const QString& guid, RZAssetManager* manager)
{
    Ref<RZAssetStream> stream = make();
    stream->mGUID = guid;
    stream->mHost = manager;
    return stream;
}

RZAssetEntry* RZAssetStream::entryWithGUID(const QString& guid) const
{
    for (const Ref<RZAssetEntry>& entry : mEntries) {
        if (entry->GUID() == guid)
            return entry.get();
    }
    return nullptr;
}

void RZAssetStream::addEntry(RZAssetEntry* entry)
{
    if (!entry)
        return;
    if (std::none_of(mEntries.begin(), mEntries.end(), [entry](const Ref<RZAssetEntry>& e) { return e.get() == entry; }))
        mEntries.push_back(Ref<RZAssetEntry>::retain(entry));
    entry->addStream(this);
}

void RZAssetStream::removeEntry(RZAssetEntry* entry)
{
    const Ref<RZAssetStream> keepSelf = Ref<RZAssetStream>::retain(this);
    const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                    [entry](const Ref<RZAssetEntry>& e) { return e.get() == entry; });
    if (found == mEntries.end())
        return;
    const Ref<RZAssetEntry> kept = *found;
    mEntries.erase(found);
    kept->removeStream(this);
    if (mEntries.empty() && mHost)
        mHost->removeLocalAssetStream(this);
}

void RZAssetStream::addSiteNode(const QString& guid)
{
    if (!guid.isEmpty())
        mSiteNodes.insert(guid);
}

void RZAssetStream::invalidateTouch()
{
    mTouched = false;
    for (const Ref<RZAssetEntry>& entry : mEntries)
        entry->invalidateTouch();
}

void RZAssetStream::touchAllAssets()
{
    mTouched = true;
    for (const Ref<RZAssetEntry>& entry : mEntries)
        entry->touchAllAssets();
}

void RZAssetStream::removeUnreferencedStreamEntries()
{
    const Ref<RZAssetStream> keepSelf = Ref<RZAssetStream>::retain(this);
    const std::vector<Ref<RZAssetEntry>> entries = mEntries;
    for (const Ref<RZAssetEntry>& entry : entries) {
        if (!entry->wasTouched()) {
            // Its album files stay in the manager's record (marked once, they stay marked), so
            // the files themselves are kept.
            removeEntry(entry.get());
        } else {
            entry->removeUnreferencedStreamEntryAssets();
        }
    }
}

QString RZAssetStream::streamFolder() const
{
    return RZAssetJoinPath(QStringLiteral("Albums"), mGUID);
}

void RZAssetStream::protectAssetFilesWithArchiver(KRAXMLArchiver& archiver)
{
    const QString folder = streamFolder();
    for (const Ref<RZAssetEntry>& entry : mEntries)
        entry->protectAssetFilesWithArchiverAndStreamDirectory(&archiver, folder);
    RZAssetInfo::protectFile(QStringLiteral("streamInfo.plist"), folder, archiver);
}

void RZAssetStream::encodeWithKeyedArchiver(KeyedArchiver& archiver) const
{
    archiver.encodeString(mGUID, QStringLiteral("GUID"));
    const Ref<MutableSet> entries = MutableSet::make();
    for (const Ref<RZAssetEntry>& entry : mEntries)
        entries->addObject(entry);
    archiver.encodeObject(entries.get(), QStringLiteral("entries"));
    const Ref<MutableSet> nodes = MutableSet::make();
    for (const QString& guid : mSiteNodes)
        nodes->addObject(String::make(guid));
    archiver.encodeObject(nodes.get(), QStringLiteral("siteNodes"));
}

void RZAssetStream::initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver)
{
    mGUID = unarchiver.decodeStringForKey(QStringLiteral("GUID"));
    mTouched = false;
    if (const Ref<Set> entries = unarchiver.decodeObjectOfClassForKey<Set>(QStringLiteral("entries"))) {
        for (Object* object : *entries) {
            if (auto* entry = dynamic_cast<RZAssetEntry*>(object); entry && !entryWithGUID(entry->GUID()))
                mEntries.push_back(Ref<RZAssetEntry>::retain(entry));
        }
    }
    if (const Ref<Set> nodes = unarchiver.decodeObjectOfClassForKey<Set>(QStringLiteral("siteNodes"))) {
        for (Object* object : *nodes) {
            if (const auto* guid = dynamic_cast<const String*>(object); guid && !guid->string().isEmpty())
                mSiteNodes.insert(guid->string());
        }
    }
}
