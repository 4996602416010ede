#include "RZDrawableStorage.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZMediaInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDArchiving.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaInfo.h"
#include "KRDMovieMedia.h"
#include "KRSStylesheet.h"
#include "KRAppDocument.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRUBinder.h"
#include "KRUUndoManager.h"

#include "Bundle.h"
#include "Movie.h"
#include "MutableArray.h"
#include "Number.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A loaded page of a site document, whose data manager keeps the movies' pictures.
class MovieDocumentPage {
public:
    MovieDocumentPage()
    {
        archivetest::ensureSiteArchiving();
        RZMediaInfo::registerClass();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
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

/// A QuickTime movie of two one-pixel GIF frames, a tenth of a second each.
QByteArray twoFrameMovie()
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    for (int i = 0; i < 2; ++i) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append("\x3b", 1);
    const Ref<Movie> movie = Movie::openData(gif, QStringLiteral("clip.gif"));
    return movie ? movie->flatten() : QByteArray();
}

QString parentIdentifier(const KRDDrawableInfo& drawable)
{
    return drawable.style() ? drawable.style()->parentIdentifier() : QString();
}

/// Binds the drawables' media class to the files for the test's length only.
class MovieFileBinding {
public:
    explicit MovieFileBinding(QStringList paths)
    {
        KRUBinder::instance().bindClass(KRUBinder::Binding {&KRDMediaInfo::staticClass(), {}, {}, {},
            [paths](const QString& path) { return paths.contains(path); }});
    }

private:
    KRUBinder::ScopedRestoreForTesting m_restore;
};

} // namespace

TEST(RZDrawableStorageMovieTest, TheMoviePlaceholderIsTheProgramsOwnMovie)
{
    MovieDocumentPage page;
    const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>(page.storage().moviePlaceholderDrawable(page.dataManager()));
    ASSERT_TRUE(media);
    ASSERT_TRUE(media->isMovie());
    KRDMovieMedia* movie = media->movieMedia();
    const Ref<Movie> resource = Movie::openFile(QPProgramBundle()->pathForResource(QStringLiteral("RZMovieForthcoming"),
                                                                                    QStringLiteral("mov")));
    ASSERT_TRUE(resource) << "the program carries a readable movie";
    EXPECT_EQ(movie->naturalSize(), resource->naturalBounds().size);
    EXPECT_EQ(media->naturalSize(), movie->naturalSize());
    EXPECT_EQ(media->size(), movie->naturalSize());
    EXPECT_TRUE(movie->hasVideo());
    EXPECT_GT(movie->duration().value, 0);
    EXPECT_FALSE(media->mediaIsReplaceable());
    EXPECT_FALSE(media->sizesLocked()) << "sizes are free after it is made";
    EXPECT_EQ(media->relativeGeometry()->position(), Point::zero());
    EXPECT_EQ(parentIdentifier(*media), defaultGraphicStyle(*page.sheet, 103)->identifier());
    EXPECT_EQ(media->imageMedia(), nullptr);

    EXPECT_EQ(page.storage().moviePlaceholderDrawable(nullptr), nullptr);
}

TEST(RZDrawableStorageMovieTest, AMovieFileBecomesAMovieDrawableAndADamagedOneNothing)
{
    MovieDocumentPage page;
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("clip.mov"));
    const QString brokenPath = folder.filePath(QStringLiteral("broken.mov"));
    testsupport::writeFile(moviePath, twoFrameMovie());
    testsupport::writeFile(brokenPath, QByteArray("no movie in here"));
    MovieFileBinding binding({moviePath, brokenPath});

    ASSERT_TRUE(page.storage().canCreateImageOrMovieDrawableWithFilePath(moviePath));
    bool corrupt = true;
    const Ref<KRDDrawableInfo> made = page.storage().imageOrMovieDrawableWithFilePath(moviePath, 3, &corrupt);
    auto* media = objectCast<RZMediaInfo>(made.get());
    ASSERT_TRUE(media);
    EXPECT_FALSE(corrupt);
    ASSERT_TRUE(media->isMovie()) << "a movie, not its first picture";
    EXPECT_EQ(media->movieMedia()->duration(), MovieTime::make(120, 600));
    EXPECT_EQ(media->movieMedia()->dataManager(), page.dataManager());
    EXPECT_EQ(media->naturalSize(), Size::make(1, 1));
    EXPECT_TRUE(media->aspectRatioLocked());
    EXPECT_EQ(media->relativeGeometry()->position(), Point::zero());
    EXPECT_EQ(parentIdentifier(*media), defaultGraphicStyle(*page.sheet, 3)->identifier()) << "the passed kind";

    corrupt = true;
    EXPECT_EQ(page.storage().imageOrMovieDrawableWithFilePath(brokenPath, 3, &corrupt), nullptr);
    EXPECT_FALSE(corrupt) << "only pictures are judged corrupt";
}

TEST(RZDrawableStorageMovieTest, AMovieInTheDocumentCountsItsUseAndIsWrittenAndReadBackWithItsSettings)
{
    MovieDocumentPage page;
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("clip.mov"));
    testsupport::writeFile(moviePath, twoFrameMovie());
    MovieFileBinding binding({moviePath});
    const Ref<KRDDrawableInfo> made = page.storage().imageOrMovieDrawableWithFilePath(moviePath, 3, nullptr);
    auto* media = objectCast<RZMediaInfo>(made.get());
    ASSERT_TRUE(media && media->isMovie());
    KRDMovieMedia* movie = media->movieMedia();
    movie->setStartTime(MovieTime::make(30, 600));
    movie->setVolume(0.25f);
    movie->setLooping(true);
    media->setStyle(nullptr);
    page.storage().addDrawable(media, 1, nullptr);
    EXPECT_EQ(movie->usageCount(), 1u) << "in use while on a page of the document";
    const Ref<KRDDrawableInfo> placeholder = page.storage().moviePlaceholderDrawable(page.dataManager());
    ASSERT_TRUE(placeholder);
    placeholder->setStyle(nullptr);
    page.storage().addDrawable(placeholder.get(), 1, nullptr);

    const QByteArray text = archivetest::archiveAsRoot(page.storage(), "drawables", true, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
    EXPECT_TRUE(text.contains("<kr:movie-media")) << text.toStdString();
    EXPECT_FALSE(text.contains("filtered-image"));

    MovieDocumentPage read;
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    const Ref<MutableArray> body = read.storage().drawablesInLayer(1);
    ASSERT_EQ(body->count(), 2u);
    const Ref<RZMediaInfo> back = objectCast<RZMediaInfo>(body->objectAtIndex(0));
    ASSERT_TRUE(back && back->isMovie());
    KRDMovieMedia* readMovie = back->movieMedia();
    EXPECT_FALSE(readMovie->isBroken());
    ASSERT_TRUE(readMovie->movieOriginal());
    EXPECT_EQ(readMovie->movieOriginal()->path(), moviePath) << "the movie stays where it was";
    EXPECT_TRUE(readMovie->isEqual(movie));
    EXPECT_FLOAT_EQ(readMovie->volume(), 0.25f);
    EXPECT_TRUE(readMovie->looping());
    EXPECT_EQ(back->naturalSize(), media->naturalSize());
    EXPECT_EQ(back->relativeGeometry()->position(), media->relativeGeometry()->position());
    const Ref<RZMediaInfo> backPlaceholder = objectCast<RZMediaInfo>(body->objectAtIndex(1));
    ASSERT_TRUE(backPlaceholder && backPlaceholder->isMovie());
    EXPECT_FALSE(backPlaceholder->movieMedia()->isBroken()) << "the program's movie is found again";
    EXPECT_EQ(backPlaceholder->naturalSize(), placeholder->naturalSize());
    EXPECT_FALSE(backPlaceholder->mediaIsReplaceable());

    page.storage().removeDrawable(media);
    EXPECT_EQ(movie->usageCount(), 0u) << "out of use once off the page";
}
