#include "RZMediaInfo.h"

#include "RZArchiveNamespaces.h"

#include "KRDGraphicStyle.h"
#include "KRDMVMovieUtilities.h"
#include "KRDMovieMedia.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRDAffineGeometry.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include <mutex>

TV_DEFINE_CLASS(RZMediaInfo, KRDMediaInfo)

RZMediaInfo::RZMediaInfo() = default;

RZMediaInfo::~RZMediaInfo() = default;

Ref<RZMediaInfo> RZMediaInfo::mediaInfoWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry,
                                                         KRSStyle* style, bool mediaIsReplaceable)
{
    Ref<RZMediaInfo> media = Ref<RZMediaInfo>::adopt(new RZMediaInfo);
    return media->initWithFilteredImage(image, geometry, style, mediaIsReplaceable) ? media : nullptr;
}

namespace {

/// The given geometry (its place and locks), or a fresh one, at the media's natural size.
Ref<KRDAffineGeometry> geometryAtNaturalSize(const KRDAffineGeometry* geometry, Size natural)
{
    Ref<KRDAffineGeometry> placed = geometry ? objectCast<KRDAffineGeometry>(geometry->copy())
                                             : KRDAffineGeometry::create(natural, natural, false, true, Point::zero(), 0,
                                                                         false, false);
    placed->setNaturalSize(natural);
    placed->setSize(natural);
    return placed;
}

} // namespace

Ref<RZMediaInfo> RZMediaInfo::initWithContentsOfFile(const QString& path, const KRDAffineGeometry* geometry,
                                                     KRSStyle* style, KREDataManager& dataManager,
                                                     bool mediaIsReplaceable)
{
    // The movie is opened once: a candidate the movie library cannot open is read as a picture.
    if (KRDMVMovieIsCandidateFile(path)) {
        if (const Ref<KRDMovieMedia> movie = KRDMovieMedia::movieMediaWithContentsOfFile(path, &dataManager)) {
            const Ref<KRDAffineGeometry> placed = geometryAtNaturalSize(geometry, movie->naturalSize());
            return mediaInfoWithMovieMedia(movie.get(), placed.get(), style, mediaIsReplaceable);
        }
    }
    const Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryFromFile(path, dataManager);
    if (!binary || binary->isCorrupted())
        return nullptr;
    const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), &dataManager);
    if (!image)
        return nullptr;
    const Ref<KRDAffineGeometry> placed = geometryAtNaturalSize(geometry, binary->naturalImageSize());
    return mediaInfoWithFilteredImage(image.get(), placed.get(), style, mediaIsReplaceable);
}

Ref<RZMediaInfo> RZMediaInfo::mediaInfoWithMovieMedia(KRDMovieMedia* movie, const KRDAffineGeometry* geometry,
                                                      KRSStyle* style, bool mediaIsReplaceable)
{
    if (!movie)
        return nullptr;
    Ref<RZMediaInfo> media = Ref<RZMediaInfo>::adopt(new RZMediaInfo);
    media->initWithGeometry(geometry, style);
    media->mMovie = Ref<KRDMovieMedia>::retain(movie);
    media->mMediaIsReplaceable = mediaIsReplaceable;
    return media;
}

Size RZMediaInfo::naturalImageSize() const
{
    if (mMovie)
        return mMovie->naturalSize();
    return mImage && mImage->unfilteredImage() ? mImage->unfilteredImage()->naturalImageSize() : Size();
}

void RZMediaInfo::wasAddedToDocument(Object* document, Object* context)
{
    KRDMediaInfo::wasAddedToDocument(document, context);
    if (mMovie && !mCountsMovieUsage) {
        mMovie->incrementUsageCount();
        mCountsMovieUsage = true;
    }
}

void RZMediaInfo::willBeRemovedFromDocument(Object* document)
{
    if (mMovie && mCountsMovieUsage) {
        mMovie->decrementUsageCount();
        mCountsMovieUsage = false;
    }
    KRDMediaInfo::willBeRemovedFromDocument(document);
}

bool RZMediaInfo::initWithFilteredImage(KRRFilteredImage* image, const KRDAffineGeometry* geometry, KRSStyle* style,
                                        bool mediaIsReplaceable)
{
    if (!image)
        return false;
    initWithGeometry(geometry, style);
    mImage = Ref<KRRFilteredImage>::retain(image);
    mMediaIsReplaceable = mediaIsReplaceable;
    return true;
}

void RZMediaInfo::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZMediaInfo>::adopt(new RZMediaInfo)); });
    });
    // Asked again after the drawable library named its classes, the name is taken over then.
    if (kraxmlClassForName("media") == &KRDMediaInfo::staticClass())
        kraxmlOverrideClassNamePair(staticClass(), "media", KRDMediaInfo::staticClass());
}

const Class& RZMediaInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

void RZMediaInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    if (mMovie) {
        // The movie reports its troubles about this drawable.
        const Ref<Object> former = archiver.metadataForKey(kKRDMediaInfoKey);
        archiver.setMetadata(Ref<Object>::retain(this), kKRDMediaInfoKey);
        archiver.encodeObjectAsChildOf(mMovie.get(), node, KeyrackNamespace);
        archiver.setMetadata(former, kKRDMediaInfoKey);
    } else {
        archiver.encodeObjectAsChildOf(mImage.get(), node, "filtered-image", KeyrackNamespace);
    }
    kraxmlSetBoolNsPropDefaultOrRaise(node, RZNamespace(), "replaceable", mMediaIsReplaceable, false);
}

Ref<Object> RZMediaInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "filtered-image"))
        mImage = objectCast<KRRFilteredImage>(unarchiver.createObjectOfClass(&KRRFilteredImage::staticClass(), child));
    // Documents older than the movie's own element name it "media".
    else if (xmlNodePtr movieNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "movie-media");
             movieNode || (movieNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "media"))) {
        const Ref<Object> former = unarchiver.metadataForKey(kKRDMediaInfoKey);
        unarchiver.setMetadata(Ref<Object>::retain(this), kKRDMediaInfoKey);
        mMovie = objectCast<KRDMovieMedia>(unarchiver.createObjectOfClass(&KRDMovieMedia::staticClass(), movieNode));
        unarchiver.setMetadata(former, kKRDMediaInfoKey);
    }
    if (!mImage && !mMovie)
        return nullptr;
    mMediaIsReplaceable = kraxmlBoolNsPropDefault(node, RZNamespace(), "replaceable", false);
    return Ref<Object>::retain(this);
}
