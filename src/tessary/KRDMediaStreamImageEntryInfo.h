#pragma once

#include "KRDMediaStreamEntryInfo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class KREDataManager;
class KRRImageBinary;
class KRSStyle;

/// A picture entry of a media stream. In an archive ("picture-stream-entry") it writes the
/// picture's data file as an "image-data" child after the entry's own part; an older "binary"
/// child (a whole image binary) is read too, and a stored "thumbnail" is kept and written again.
/// An entry without a picture is no entry.
class KRDMediaStreamImageEntryInfo : public KRDMediaStreamEntryInfo {
    TV_OBJECT(KRDMediaStreamImageEntryInfo)
public:
    /// An entry showing the picture, its caption in the layout and paragraph styles (either may
    /// be none); none without a picture.
    static Ref<KRDMediaStreamImageEntryInfo> initWithImageBinary(KRRImageBinary* binary, KRSStyle* layoutStyle,
                                                                 KRSStyle* paragraphStyle, KREDataManager* dataManager);

    KRRImageBinary* imageBinary() const noexcept { return mImageBinary.get(); }
    KREDataManager* dataManager() const noexcept { return mDataManager; }
    /// The small picture kept with the entry; none unless one was stored.
    KRRImageBinary* thumbnailBinary() const noexcept { return mThumbnailBinary.get(); }

    /// The image of the file re-encoded as JPEG at the compression factor (0 to 1): turned by the
    /// orientation in quarter turns, flipped as asked and, with fit mode 1, scaled down to fit a
    /// square of the dimension (2: to cover it); the file's own orientation is applied first.
    /// With `preserveExifMetadata` the file's Exif block is kept, its orientation set to upright.
    /// Empty when the file cannot be read as an image or encoding fails. `abort` is not used.
    static QByteArray transformedJPEGDataFromFile(const QString& path, float compressionLevel, std::int32_t orientation,
                                                  bool horizontalFlip, bool verticalFlip, std::int32_t fitMode,
                                                  float dimension, bool abort, bool preserveExifMetadata = false);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMediaStreamImageEntryInfo() = default;
    ~KRDMediaStreamImageEntryInfo() override;

private:
    Ref<KRRImageBinary> mImageBinary;
    Ref<KRRImageBinary> mThumbnailBinary;
    bool mShouldArchiveThumbnail = false;
    // The document's, which outlives its entries.
    KREDataManager* mDataManager = nullptr;
};
