#pragma once

#include "KeyedCoding.h"
#include "Object.h"

#include <QSet>
#include <QString>

#include <vector>

class KRAXMLArchiver;
class RZAssetEntry;
class RZAssetManager;

/// One media stream's album folder ("Albums/<GUID>") and the entries in it. The stream owns its
/// entries; an entry points back to its streams without owning them.
class RZAssetStream : public Object, public KeyedCoding {
    TV_OBJECT(RZAssetStream)
public:
    static Ref<RZAssetStream> initWithGUID(const QString& guid, RZAssetManager* manager);
    static Ref<RZAssetStream> make() { return Ref<RZAssetStream>::adopt(new RZAssetStream); }

    QString GUID() const { return mGUID; }
    const std::vector<Ref<RZAssetEntry>>& entries() const { return mEntries; }
    const QSet<QString>& siteNodes() const { return mSiteNodes; }
    RZAssetEntry* entryWithGUID(const QString& guid) const;
    void addEntry(RZAssetEntry* entry);
    /// Removes the entry; when it was the last, the manager removes the stream.
    void removeEntry(RZAssetEntry* entry);
    void addSiteNode(const QString& guid);
    void removeSiteNode(const QString& guid) { mSiteNodes.remove(guid); }

    void touch() { mTouched = true; }
    /// Clears its mark and its entries' marks.
    void invalidateTouch();
    /// Marks itself, its entries and their assets.
    void touchAllAssets();
    bool wasTouched() const { return mTouched; }
    /// Drops the unmarked entries and, in the marked ones, the unmarked assets.
    void removeUnreferencedStreamEntries();
    void protectAssetFilesWithArchiver(KRAXMLArchiver& archiver);
    RZAssetManager* host() const { return mHost; }
    void setHost(RZAssetManager* host) { mHost = host; }
    QString streamFolder() const;

    void encodeWithKeyedArchiver(KeyedArchiver& archiver) const override;
    void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) override;

protected:
    RZAssetStream() = default;
    ~RZAssetStream() override;

private:
    friend class RZAssetManager;
    QString mGUID;
    std::vector<Ref<RZAssetEntry>> mEntries;
    QSet<QString> mSiteNodes;
    RZAssetManager* mHost = nullptr; // the manager; not owned
    bool mTouched = true;
};
