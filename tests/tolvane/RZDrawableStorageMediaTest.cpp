#include "RZDrawableStorage.h"

#include "RZArchivingTestSetup.h"
#include "RZCamera.h"
#include "RZImageBinaryAdditions.h"
#include "RZMediaInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaInfo.h"
#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRSStylesheet.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"
#include "KRAppDocument.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRUBinder.h"
#include "KRUUndoManager.h"

#include "Bundle.h"
#include "Error.h"
#include "Exception.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A loaded page of a site document, whose data manager keeps pictures.
class MediaDocumentPage {
public:
    MediaDocumentPage()
    {
        archivetest::ensureSiteArchiving();
        RZMediaInfo::registerClass();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        // Making the default styles is an undoable change of the document's stylesheet.
        model->undo().disableUndoRegistration();
        sheet = KRSStylesheet::make(model.get());
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }
    KREDataManager* dataManager() const { return document->dataManager(); }

    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

/// The size of the program's own picture, read straight from its file.
Size mediaResourceSize(const QString& name, const QString& type)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QImage image(bundle ? bundle->pathForResource(name, type) : QString());
    return image.isNull() ? Size() : Size::make(image.width(), image.height());
}

QString mediaParentIdentifier(const KRDDrawableInfo& drawable)
{
    return drawable.style() ? drawable.style()->parentIdentifier() : QString();
}

QByteArray redPngOfSize(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QString writeMediaFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(RZDrawableStorageMediaTest, ProgramPicturesBecomePlaceholderAndLinkDrawables)
{
    MediaDocumentPage page;
    using Factory = Ref<KRDDrawableInfo> (RZDrawableStorage::*)(KREDataManager*) const;
    struct Case {
        const char* name;
        Factory factory;
        QString resource;
        QString type;
        int styleType;
        bool replaceable;
    };
    const Case cases[] = {
        {"image placeholder", &RZDrawableStorage::imagePlaceholderDrawable, "RZIconForthcoming", "tiff", 103, true},
        {"music store link", &RZDrawableStorage::sonarelLinkDrawable, "link_arrow", "png", 117, false},
        {"photo feed link", &RZDrawableStorage::glintcastLinkDrawable, "link_glintcast", "png", 117, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>((page.storage().*test.factory)(page.dataManager()));
        ASSERT_TRUE(media);
        const Size picture = mediaResourceSize(test.resource, test.type);
        ASSERT_GT(picture.width, 0) << "the program ships the picture";
        EXPECT_EQ(media->naturalSize(), picture);
        EXPECT_EQ(media->size(), picture);
        EXPECT_TRUE(media->aspectRatioLocked());
        EXPECT_FALSE(media->sizesLocked());
        EXPECT_EQ(media->relativeGeometry()->position(), Point::zero());
        EXPECT_EQ(media->mediaIsReplaceable(), test.replaceable);
        EXPECT_EQ(mediaParentIdentifier(*media), defaultGraphicStyle(*page.sheet, test.styleType)->identifier());
        // The picture stays the program's: the document refers to it instead of copying it.
        KREData* data = media->imageMedia()->unfilteredImage()->data();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->resourceType(), KREResourceTypeApplication);
        EXPECT_EQ(data->displayName(), test.resource + QLatin1Char('.') + test.type);
    }
}

TEST(RZDrawableStorageMediaTest, OnlyThePhotoFeedLinkKeepsTextAway)
{
    MediaDocumentPage page;
    const Ref<KRDDrawableInfo> feed = page.storage().glintcastLinkDrawable(page.dataManager());
    const Ref<KRDDrawableInfo> store = page.storage().sonarelLinkDrawable(page.dataManager());
    ASSERT_TRUE(feed && store);
    const Ref<KRWPExternalTextWrap> wrap = objectCast<KRWPExternalTextWrap>(
        feed->style()->valueForProperty(KRWPExternalTextWrapProperty()));
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->wrapStyle(), 1);
    EXPECT_TRUE(wrap->floatingWrapEnabled());
    EXPECT_FALSE(wrap->inlineWrapEnabled());
    EXPECT_EQ(wrap->wrapDirection(), 1);
    EXPECT_EQ(wrap->floatingWrapType(), 0);
    EXPECT_EQ(wrap->attachmentWrapType(), 0);
    EXPECT_EQ(wrap->margin(), 12.0f);
    EXPECT_EQ(wrap->alphaThreshold(), 0.5f);
    EXPECT_FALSE(store->style()->definesProperty(KRWPExternalTextWrapProperty()));
}

TEST(RZDrawableStorageMediaTest, LinksWithoutADataManagerAreReported)
{
    MediaDocumentPage page;
    EXPECT_THROW(page.storage().sonarelLinkDrawable(nullptr), Exception);
    EXPECT_THROW(page.storage().glintcastLinkDrawable(nullptr), Exception);
    {
        testsupport::AssertionsAsInProgram asInProgram;
        EXPECT_EQ(page.storage().sonarelLinkDrawable(nullptr), nullptr);
    }
    EXPECT_EQ(page.storage().imagePlaceholderDrawable(nullptr), nullptr);
    EXPECT_EQ(page.storage().imageCaptureDrawable(nullptr), nullptr);
}

TEST(RZDrawableStorageMediaTest, TheCameraPlaceholderIsWideOnlyForAKnownWideCamera)
{
    MediaDocumentPage page;
    const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>(page.storage().imageCaptureDrawable(page.dataManager()));
    ASSERT_TRUE(media);
    const RZCamera& camera = RZCamera::sharedCamera();
    const bool wide = camera.didDetermineFormat() && camera.isWideFormat();
    EXPECT_EQ(media->size(), Size::make(wide ? 400 : 300, 225));
    EXPECT_EQ(media->naturalSize(), mediaResourceSize(QStringLiteral("transparent"), QStringLiteral("gif")));
    EXPECT_TRUE(media->aspectRatioLocked());
    EXPECT_FALSE(media->sizesLocked());
    EXPECT_FALSE(media->mediaIsReplaceable());
    EXPECT_EQ(mediaParentIdentifier(*media), defaultGraphicStyle(*page.sheet, 2)->identifier());
}

TEST(RZDrawableStorageMediaTest, TheCameraLearnsItsFormatFromTheFirstRealFrameSize)
{
    struct Case {
        const char* name;
        std::vector<Size> reports;
        bool determined;
        bool wide;
    };
    const Case cases[] = {
        {"nothing reported", {}, false, false},
        {"the library's stand-in size", {Size::make(160, 120)}, false, false},
        {"wide after the stand-in", {Size::make(160, 120), Size::make(1280, 720)}, true, true},
        {"narrow", {Size::make(640, 480)}, true, false},
        {"later reports change nothing", {Size::make(640, 480), Size::make(1280, 720)}, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<RZCamera> camera = RZCamera::createForTesting();
        for (const Size& size : test.reports)
            camera->noteFrameDisplaySize(size);
        EXPECT_EQ(camera->didDetermineFormat(), test.determined);
        EXPECT_EQ(camera->isWideFormat(), test.wide);
    }
}

TEST(RZDrawableStorageMediaTest, APictureOutsideTheProgramIsCopiedAndOneInsideIsReferenced)
{
    MediaDocumentPage page;
    QTemporaryDir folder;
    const QString outside = writeMediaFile(folder, "red.png", redPngOfSize(3, 2));
    const Ref<KRRImageBinary> copied = imageBinaryFromFile(outside, *page.dataManager(), true);
    ASSERT_TRUE(copied && copied->data());
    EXPECT_NE(copied->data()->resourceType(), KREResourceTypeApplication);

    const Ref<Bundle> bundle = QPProgramBundle();
    const QString inside = bundle->pathForResource(QStringLiteral("link_arrow"), QStringLiteral("png"));
    const Ref<KRRImageBinary> referenced = imageBinaryFromFile(inside, *page.dataManager(), true);
    ASSERT_TRUE(referenced && referenced->data());
    EXPECT_EQ(referenced->data()->resourceType(), KREResourceTypeApplication);
    EXPECT_EQ(referenced->data()->displayName(), QStringLiteral("link_arrow.png"));
}

TEST(RZDrawableStorageMediaTest, AnUnreadablePictureFileGivesAnErrorAndABrokenOneIsCorrupt)
{
    MediaDocumentPage page;
    QTemporaryDir folder;
    Ref<Error> error;
    bool corrupt = true;
    EXPECT_EQ(page.storage().imageOrMovieDrawableWithFilePath(folder.filePath("missing.jpg"), 2, &corrupt, &error),
              nullptr);
    EXPECT_FALSE(corrupt) << "a missing file is not a damaged one";
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().isEmpty());

    error = nullptr;
    corrupt = false;
    const QString broken = writeMediaFile(folder, "broken.jpg", "no jpeg in here");
    EXPECT_EQ(page.storage().imageOrMovieDrawableWithFilePath(broken, 2, &corrupt, &error), nullptr);
    EXPECT_TRUE(corrupt);
    EXPECT_FALSE(error);

    // A decoded picture does not count as damaged; the binary remembers a failed decoding.
    const Ref<KRRImageBinary> good = KRRImageBinary::imageBinaryFromFile(writeMediaFile(folder, "good.png", redPngOfSize(2, 2)),
                                                                         *page.dataManager());
    ASSERT_TRUE(good);
    EXPECT_FALSE(good->isCorrupted());
    const Ref<KRRImageBinary> bad = KRRImageBinary::imageBinaryFromFile(broken, *page.dataManager());
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->isCorrupted());
    EXPECT_TRUE(bad->data()->isCorrupt());
}

TEST(RZDrawableStorageMediaTest, AFileTheBinderBindsToTheMediaClassBecomesTheProgramsMedia)
{
    MediaDocumentPage page;
    QTemporaryDir folder;
    // An animated GIF is no picture for an image drawable; the class bound to it takes it.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    for (int i = 0; i < 2; ++i) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append("\x3b", 1);
    const QString animated = writeMediaFile(folder, "moving.gif", gif);
    const QString unbound = writeMediaFile(folder, "other.gif", gif);
    ASSERT_FALSE(RZDrawableStorage::supportsImageAtPath(animated));
    ASSERT_FALSE(page.storage().canCreateImageOrMovieDrawableWithFilePath(animated));
    // Bound for this one file and this test only, so that no other test sees the binding.
    const KRUBinder::ScopedRestoreForTesting restoreBindings;
    KRUBinder::instance().bindClass(KRUBinder::Binding {&KRDMediaInfo::staticClass(), {}, {}, {},
        [animated](const QString& path) { return path == animated; }});

    EXPECT_TRUE(page.storage().canCreateImageOrMovieDrawableWithFilePath(animated));
    EXPECT_FALSE(page.storage().canCreateImageOrMovieDrawableWithFilePath(unbound));
    bool corrupt = true;
    const Ref<KRDDrawableInfo> made = page.storage().imageOrMovieDrawableWithFilePath(animated, 3, &corrupt);
    ASSERT_TRUE(made);
    EXPECT_FALSE(corrupt);
    EXPECT_EQ(made->objectClass().name(), QStringLiteral("RZMediaInfo")) << "the program's media class";
    EXPECT_EQ(mediaParentIdentifier(*made), defaultGraphicStyle(*page.sheet, 3)->identifier()) << "the passed kind";
    EXPECT_TRUE(made->aspectRatioLocked());
    EXPECT_EQ(made->relativeGeometry()->position(), Point::zero());
    EXPECT_EQ(made->naturalSize(), Size::make(1, 1));
    EXPECT_EQ(page.storage().imageOrMovieDrawableWithFilePath(unbound, 3, &corrupt), nullptr);
}
