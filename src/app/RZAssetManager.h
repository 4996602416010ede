#pragma once

#include "Object.h"

#include <QSet>
#include <QString>

#include <libxml/tree.h>

#include <map>
#include <vector>

class Dictionary;
class KRAXMLArchiver;
class KREDataManager;
class RZAssetEntry;
class RZAssetInfo;
class RZAssetStream;
class RZDomain;

/// The record of which data files of the document package (page assets) and which album files of
/// media streams (album assets) each site node uses, so that a save can keep the files still used
/// and drop the records of those no node uses any more. The record travels with the package in
/// "localAssets.plist".
///
/// The record file is outside input: it is read with a class allow-list, and every asset, stream
/// and entry whose path or GUID would lead outside the package is dropped while reading. When the
/// file exists but cannot be read, `localAssetPlistReadFailed` stays true until the next read, so
/// that a clean-up can refuse to treat the files it no longer knows as strays.
///
/// Main thread only.
class RZAssetManager : public Object {
    TV_OBJECT(RZAssetManager)
public:
    /// Empty collections, no document.
    static Ref<RZAssetManager> create();
    /// Keeps the document (not owned), reads the record of its package and reserves the page
    /// assets' paths in the data manager.
    static Ref<RZAssetManager> createWithDomain(RZDomain* domain);
    RZDomain* domain() const { return mDomain; }

    // The record file.
    /// Reads "localAssets.plist" of the document's package (`documentPackagePath`, else the file
    /// the document was opened from); the opening code calls it again once the package is known.
    /// Answers false when the file exists and could not be read; a missing file is no failure.
    bool loadLocalAssetPlist();
    /// The same for the package at the path.
    bool loadLocalAssetPlistFromBundleWithPath(const QString& packagePath);
    /// Takes the package as the document's own, reads its record and reserves the page assets'
    /// paths in the document's data manager; the document calls it once a read has found its
    /// package. Answers as `loadLocalAssetPlist`.
    bool loadRecordOfPackage(const QString& packagePath);
    /// Reads the record from the bytes of a record file; answers false, with empty collections,
    /// when they are not a record, and false when entries outside the package were dropped.
    bool loadLocalAssetRecordData(const QByteArray& bytes);
    /// Whether the last read found a record file it could not read (or dropped entries of it).
    bool localAssetPlistReadFailed() const { return mLocalAssetPlistReadFailed; }
    /// Writes the record into the package; answers whether that worked.
    bool saveLocalAssetPlistToBundleWithPath(const QString& packagePath);

    // The save cycle.
    void documentWillStartSaving();
    void documentDidFinishSavingToBundleWithPath(const QString& packagePath);
    /// Every asset and every touched stream tells the archiver the files it keeps.
    void protectAssetsFilesWithArchiver(KRAXMLArchiver& archiver);
    /// Drops what no node reached during this save; nodes of the map (GUID to node) whose XML
    /// was not rewritten keep all they had. Does nothing after a failed read of the record file.
    void removeUnreferencedLocalAssetsWithMap(const Dictionary& map);

    // Page assets.
    /// Scans a page's XML each time it is written and makes the page's asset set exactly the
    /// files it names.
    void generateListOfAssetsInDocument(xmlDocPtr document, const QString& pageGUID);
    void assetsInNodeElement(xmlNodePtr element, xmlDocPtr document, const QString& pageGUID);
    /// The asset now registered for the asset's file: an existing page asset takes the new
    /// one's nodes, else the new asset is filed.
    Ref<RZAssetInfo> registerLocalAsset(RZAssetInfo* asset);
    void mapAsset(RZAssetInfo* asset, const QString& siteNodeGUID);
    void mapAsset(RZAssetInfo* asset, const QSet<QString>& siteNodeGUIDs);
    /// The assets the node uses (none when unknown).
    std::vector<Ref<RZAssetInfo>> assetsForSiteNodeWithGUID(const QString& guid) const;
    void mapAssetToBundlePath(RZAssetInfo* asset);
    /// The asset filed under the path relative to the package, or null.
    RZAssetInfo* assetWithBundlePath(const QString& bundlePath) const;
    static RZAssetInfo* assetWithOriginalPath(const QString& path, const std::vector<Ref<RZAssetInfo>>& assets);
    void removeLocalAsset(RZAssetInfo* asset);

    // Album assets and streams.
    Ref<RZAssetInfo> registerDynamicAssetWithPath(const QString& path, const QString& streamGUID,
                                                  const QString& entryGUID);
    Ref<RZAssetInfo> registerDynamicAsset(RZAssetInfo* asset);
    RZAssetStream* assetStreamWithGUID(const QString& guid, bool shouldCreate);
    RZAssetEntry* assetEntryWithGUID(const QString& entryGUID, const QString& streamGUID, bool shouldCreate);
    void mapStream(RZAssetStream* stream, const QString& pageGUID);
    void mapStream(RZAssetStream* stream, const QSet<QString>& pageGUIDs);
    void removeLocalAssetStream(RZAssetStream* stream);
    /// The value under the GUID in the record's stream-asset map, carried from file to file.
    Ref<Object> dynamicAssetsWithGUID(const QString& guid) const;

    bool fileExistsInBundleAtPath(const QString& bundlePath) const;
    static bool fileExistsAtPath(const QString& path);
    /// The document's package path: the one set here, else the document's file; empty without
    /// either.
    QString documentPackagePath() const;
    void setDocumentPackagePath(const QString& path) { mPackagePath = path; }

    // Inspection.
    const std::vector<Ref<RZAssetInfo>>& localAssets() const { return mLocalAssets; }
    const std::vector<Ref<RZAssetStream>>& localStreams() const { return mLocalStreams; }
    const QSet<QString>& archivedSiteNodes() const { return mArchivedSiteNodes; }

    /// Classes the record file may hold, besides the platform's values and collections.
    static QSet<QString> allowedRecordClasses();

protected:
    RZAssetManager() = default;
    ~RZAssetManager() override;

private:
    void clearCollections();
    bool readRecord(const QByteArray& bytes);
    void removeFromLocalAssets(RZAssetInfo* asset);
    void pRegisterAssetPathsInDataManager();

    std::vector<Ref<RZAssetInfo>> mLocalAssets;
    Ref<Dictionary> mMapAssetsToGUIDs;
    std::map<QString, std::vector<Ref<RZAssetInfo>>> mMapAssetsToSiteNodes;
    std::map<QString, Ref<RZAssetInfo>> mMapAssetsToPath;
    std::vector<Ref<RZAssetStream>> mLocalStreams;
    Ref<Dictionary> mMapStreamAssetsToGUIDs;
    std::map<QString, std::vector<Ref<RZAssetStream>>> mMapStreamsToSiteNodes;
    RZDomain* mDomain = nullptr; // the owning document
    QSet<QString> mArchivedSiteNodes;
    QString mPackagePath;
    bool mLocalAssetPlistReadFailed = false;
};
