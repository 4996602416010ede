#pragma once

#include "RZAssetInfo.h"

class RZAssetEntry;

/// A file that a media-stream entry wrote into its album folder: "Albums/<stream>/<entry>/<path>",
/// or, while it is in the temporary location, "Albums/<stream>/.tmp/<entry>/<path>". Once
/// touched it stays touched.
class RZAssetInfoDynamic : public RZAssetInfo {
    TV_OBJECT(RZAssetInfoDynamic)
public:
    /// Fetches (making it) the entry of the stream that the file belongs to.
    static Ref<RZAssetInfoDynamic> assetInfoWithPath(const QString& path, const QString& streamGUID,
                                                     const QString& entryGUID, const QString& remotePath,
                                                     RZAssetManager* manager);
    static Ref<RZAssetInfoDynamic> make() { return Ref<RZAssetInfoDynamic>::adopt(new RZAssetInfoDynamic); }

    QString streamGUID() const { return mStreamGUID; }
    void setStreamGUID(const QString& guid);
    QString elementGUID() const { return mElementGUID; }
    void setElementGUID(const QString& guid);
    QString remotePath() const { return mRemotePath; }
    void setRemotePath(const QString& path) { mRemotePath = path; }
    bool isInTemporaryLocation() const { return mIsInTemporaryLocation; }
    void setInTemporaryLocation(bool temporary) { mIsInTemporaryLocation = temporary; }
    RZAssetEntry* assetEntry() const { return mAssetEntry; }
    void setAssetEntry(RZAssetEntry* entry) { mAssetEntry = entry; }

    void invalidateTouch() override {}
    /// Leaves its entry.
    void remove();

    QString streamLocalFinalDirectory() const;
    QString streamLocalTMPDirectory() const;
    QString streamElementLocalDirectory() const;
    QString streamElementLocalFinalDirectory() const;
    QString absoluteStreamElementLocalDirectory() const;
    QString absoluteStreamElementLocalFinalDirectory() const;
    QString inBundleLocationDirectory() const override { return streamElementLocalFinalDirectory(); }
    QString absolutePath() const override;
    bool hasLocationInsidePackage() const override;
    /// Creates the temporary entry folder and its missing parents.
    bool makeSureStreamDirectoryExists() const;

    QString description() const override;
    void encodeWithKeyedArchiver(KeyedArchiver& archiver) const override;
    void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) override;

protected:
    RZAssetInfoDynamic() = default;
    ~RZAssetInfoDynamic() override;

private:
    RZAssetEntry* mAssetEntry = nullptr; // the entry owns its assets
    QString mStreamGUID;
    QString mElementGUID;
    QString mRemotePath;
    bool mIsInTemporaryLocation = false;
};
