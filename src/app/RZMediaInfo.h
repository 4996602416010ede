#pragma once

#include "KRDMediaInfo.h"

class KREDataManager;
class KRRFilteredImage;

/// An image on a page, as the page's model keeps it: its place, its graphic style (default type
/// 2, images), the filtered image it shows and whether it is a placeholder the designer's own
/// image may replace. Movies, badges, cropping, publishing caches and views come with the media's
/// own work.
class RZMediaInfo : public KRDMediaInfo {
    TV_OBJECT(RZMediaInfo)
public:
    /// None without an image.
    static Ref<RZMediaInfo> mediaInfoWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry,
                                                       KRSStyle* style, bool mediaIsReplaceable);
    /// A media drawable of the file's picture, registered with the data manager, at the
    /// geometry's place and locks and the picture's natural size. Pictures only so far: a movie
    /// shows as its file's first picture, and a file without one gives none.
    static Ref<RZMediaInfo> initWithContentsOfFile(const QString& path, const KRDAffineGeometry* geometry, KRSStyle* style,
                                                   KREDataManager& dataManager);
    /// Gives the class its factory; when the drawable library has named its media element, this
    /// class takes the name over, so that pages read their images as the program's.
    static void registerClass();

    /// Sets up a new, empty media drawable of any media class over the image; false without an image.
    bool initWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry, KRSStyle* style,
                               bool mediaIsReplaceable);

    KRRFilteredImage* imageMedia() const noexcept { return mImage.get(); }
    bool mediaIsReplaceable() const noexcept { return mMediaIsReplaceable; }
    const Class& preferredStyleClass() const override;
    std::int32_t graphicStyleType() const override { return 2; }

    /// The common part, a "filtered-image" child and, for a placeholder, "replaceable".
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// None without a readable image.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZMediaInfo();
    ~RZMediaInfo() override;

private:
    Ref<KRRFilteredImage> mImage;
    bool mMediaIsReplaceable = false;
};
