#pragma once

#include "KRDMediaInfo.h"

class KREDataManager;
class KRDMovieMedia;
class KRRFilteredImage;

/// An image or movie on a page, as the page's model keeps it: its place, its graphic style
/// (default type 2, images), the filtered image or the movie media it shows and whether it is a
/// placeholder the designer's own media may replace. Cropping, publishing caches and views come
/// with the media's own work.
class RZMediaInfo : public KRDMediaInfo {
    TV_OBJECT(RZMediaInfo)
public:
    /// None without an image.
    static Ref<RZMediaInfo> mediaInfoWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry,
                                                       KRSStyle* style, bool mediaIsReplaceable);
    /// A media drawable of the file at the geometry's place and locks and the media's natural
    /// size: a movie media for a file that is a movie, else the file's picture, registered with the
    /// data manager, marked replaceable or not. None for a file that is neither.
    static Ref<RZMediaInfo> initWithContentsOfFile(const QString& path, const KRDAffineGeometry* geometry, KRSStyle* style,
                                                   KREDataManager& dataManager, bool mediaIsReplaceable = false);
    /// None without a movie.
    static Ref<RZMediaInfo> mediaInfoWithMovieMedia(KRDMovieMedia* movie, const KRDAffineGeometry* geometry,
                                                    KRSStyle* style, bool mediaIsReplaceable);
    /// Gives the class its factory; when the drawable library has named its media element, this
    /// class takes the name over, so that pages read their images as the program's.
    static void registerClass();

    /// Sets up a new, empty media drawable of any media class over the image; false without an image.
    bool initWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry, KRSStyle* style,
                               bool mediaIsReplaceable);

    /// The picture shown; none for a movie.
    KRRFilteredImage* imageMedia() const noexcept { return mImage.get(); }
    KRDMovieMedia* movieMedia() const noexcept { return mMovie.get(); }
    bool isMovie() const noexcept { return mMovie != nullptr; }
    /// The size of the picture or of the movie's frames.
    Size naturalImageSize() const;
    bool mediaIsReplaceable() const noexcept { return mMediaIsReplaceable; }
    const Class& preferredStyleClass() const override;
    std::int32_t graphicStyleType() const override { return 2; }

    /// A movie counts its use while its drawable is in a document.
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;

    /// The common part, a "filtered-image" or movie media child and, for a placeholder,
    /// "replaceable".
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// None without a readable image or movie media.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZMediaInfo();
    ~RZMediaInfo() override;

private:
    Ref<KRRFilteredImage> mImage;
    Ref<KRDMovieMedia> mMovie;
    bool mMediaIsReplaceable = false;
    /// This drawable raised its movie's usage count, and lowers it when it leaves.
    bool mCountsMovieUsage = false;
};
