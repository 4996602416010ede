#pragma once

#include "KeyedCoding.h"
#include "Object.h"

#include <QString>

#include <vector>

class KRAXMLArchiver;
class RZAssetInfo;
class RZAssetManager;
class RZAssetStream;

/// One entry (photo or movie) of a media stream: its folder inside the stream's folder holds
/// its asset files, "caption.xml", "caption.xmlgz" and "entryInfo.plist".
class RZAssetEntry : public Object, public KeyedCoding {
    TV_OBJECT(RZAssetEntry)
public:
    /// Fetches (making it) the stream of the manager and joins it.
    static Ref<RZAssetEntry> initWithGUID(const QString& guid, const QString& streamGUID, RZAssetManager* manager);
    static Ref<RZAssetEntry> make() { return Ref<RZAssetEntry>::adopt(new RZAssetEntry); }

    QString GUID() const { return mGUID; }
    const std::vector<Ref<RZAssetInfo>>& assets() const { return mAssets; }
    const std::vector<RZAssetStream*>& streams() const { return mStreams; }
    void addAsset(RZAssetInfo* asset);
    /// Removes the asset; when it was the last, every stream of the entry removes the entry.
    void removeAsset(RZAssetInfo* asset);
    void addStream(RZAssetStream* stream);
    void removeStream(RZAssetStream* stream);

    void touch() { mTouched = true; }
    void invalidateTouch();
    void touchAllAssets();
    bool wasTouched() const { return mTouched; }
    void removeUnreferencedStreamEntryAssets();
    /// Tells the archiver the entry's files: its assets, the captions and "entryInfo.plist" in
    /// the entry's folder inside the stream folder.
    void protectAssetFilesWithArchiverAndStreamDirectory(KRAXMLArchiver* archiver, const QString& streamFolder);

    void encodeWithKeyedArchiver(KeyedArchiver& archiver) const override;
    void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) override;

protected:
    RZAssetEntry() = default;
    ~RZAssetEntry() override;

private:
    friend class RZAssetManager;
    QString mGUID;
    std::vector<Ref<RZAssetInfo>> mAssets;
    std::vector<RZAssetStream*> mStreams; // the streams own their entries
    bool mTouched = true;
};
