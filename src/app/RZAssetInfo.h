#pragma once

#include "KeyedCoding.h"
#include "Object.h"

#include <QSet>
#include <QString>

#include <cstdint>

class KRAXMLArchiver;
class KREDataManager;
class RZAssetManager;

/// One file of the document package that site nodes use, as the asset manager records it. The
/// file lies at `path` inside the asset's directory of the package (`inBundleLocationDirectory`).
class RZAssetInfo : public Object, public KeyedCoding {
    TV_OBJECT(RZAssetInfo)
public:
    static Ref<RZAssetInfo> assetInfoWithPath(const QString& path, const QString& displayName, std::uint64_t checksum,
                                              const QString& siteNodeGUID, RZAssetManager* manager);
    static Ref<RZAssetInfo> make() { return Ref<RZAssetInfo>::adopt(new RZAssetInfo); }

    /// Fills a fresh asset (the initializers).
    void initWithGUID(const QString& guid, const QString& path, const QString& displayName, std::uint64_t checksum,
                      const QSet<QString>& siteNodeGUIDs, RZAssetManager* manager);
    /// The same for a new asset of one site node (none when the GUID is empty).
    void initWithPath(const QString& path, const QString& displayName, std::uint64_t checksum,
                      const QString& siteNodeGUID, RZAssetManager* manager);

    QString GUID() const { return mGUID; }
    QString originalPath() const { return mOriginalPath; }
    void setOriginalPath(const QString& path) { mOriginalPath = path; }
    QString path() const { return mPath; }
    void setPath(const QString& path) { mPath = path; }
    QString displayName() const { return mDisplayName; }
    void setDisplayName(const QString& name) { mDisplayName = name; }
    std::uint64_t checksum() const { return mChecksum; }
    void setChecksum(std::uint64_t checksum) { mChecksum = checksum; }
    const QSet<QString>& siteNodeGUIDs() const { return mSiteNodeGUIDs; }
    void setSiteNodeGUIDs(const QSet<QString>& guids) { mSiteNodeGUIDs = guids; }
    void addSiteNodeGUID(const QString& guid);
    void addSiteNodeGUIDs(const QSet<QString>& guids) { mSiteNodeGUIDs.unite(guids); }
    void removeSiteNodeGUID(const QString& guid) { mSiteNodeGUIDs.remove(guid); }
    RZAssetManager* host() const { return mHost; }
    void setHost(RZAssetManager* host) { mHost = host; }

    virtual void touch() { mTouched = true; }
    virtual void invalidateTouch() { mTouched = false; }
    bool wasTouched() const { return mTouched; }

    /// The asset's folder relative to the package: the package root.
    virtual QString inBundleLocationDirectory() const { return QString(""); }
    QString bundlePath() const;
    /// The SHA-1 text of the bundle path's UTF-8 bytes, under which the manager files the asset.
    QString hashedBundlePath() const;
    virtual QString absolutePath() const;
    /// Whether the file's place stays inside the package: a relative path without "..".
    virtual bool hasLocationInsidePackage() const;
    virtual void registerPathInDataManager(KREDataManager* manager);
    virtual void protectAssetFilesWithArchiver(KRAXMLArchiver& archiver);
    static void protectFile(const QString& name, const QString& subdirectory, KRAXMLArchiver& archiver);

    QString description() const override;
    QString detailedDescription() const;

    void encodeWithKeyedArchiver(KeyedArchiver& archiver) const override;
    void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) override;

    /// Whether the relative path stays inside its folder: not empty, not absolute, no "..".
    static bool isContainedRelativePath(const QString& path);
    /// Whether the text may serve as one folder name: not empty, no separator, not "." or "..".
    static bool isSafePathComponent(const QString& component);

protected:
    RZAssetInfo() = default;
    ~RZAssetInfo() override;

private:
    RZAssetManager* mHost = nullptr; // the manager; not owned
    QString mGUID;
    QString mOriginalPath;
    QString mPath;
    QString mDisplayName;
    std::uint64_t mChecksum = 0;
    QSet<QString> mSiteNodeGUIDs;
    bool mTouched = false;
};

/// Joins two relative path parts with one separator; an empty part adds nothing.
QString RZAssetJoinPath(const QString& directory, const QString& name);
