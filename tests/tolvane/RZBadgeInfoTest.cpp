#include "RZBadgeInfo.h"
#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZArchivingSetup.h"
#include "RZBadgeRep.h"
#include "RZCounterInfo.h"
#include "RZCounterRep.h"
#include "RZDrawableStorage.h"
#include "RZGlintcastSubscribeOfferInfo.h"
#include "RZMadeWithKestrelInfo.h"
#include "RZMessageMeInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZPodcastSubscribeOfferInfo.h"
#include "RZRSSInfo.h"
#include "RZSlideshowInfo.h"
#include "RZStylesheetAdditions.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDArchiving.h"
#include "KRDDrawableRep.h"
#include "KRDGraphicStyle.h"
#include "KRRArchiving.h"
#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRRStroke.h"
#include "KRSStylesheet.h"
#include "KRAppArchivingSetup.h"
#include "KRAppDocument.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREApplicationDelegate.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRUUndoManager.h"
#include "KRWPArchivingAdditions.h"

#include "Accessibility.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

void ensureBadgeArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        RZMediaInfo::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

/// A page of a document, so that its badges have a data manager to hold their pictures.
class DocumentPage {
public:
    DocumentPage()
    {
        ensureBadgeArchiving();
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

using Factory = Ref<KRDDrawableInfo> (RZDrawableStorage::*)(KREDataManager*) const;

struct BadgeCase {
    const char* name;
    Factory factory;
    const Class& badgeClass;
    int styleType;
    QString imageName;
    QString description;
};

std::vector<BadgeCase> badgeCases()
{
    return {
        {"counter", &RZDrawableStorage::counterDrawable, RZCounterInfo::staticClass(), 110,
         RZCounterInfo::primaryImageBinaryName(), "counter"},
        {"message me", &RZDrawableStorage::messageMeDrawable, RZMessageMeInfo::staticClass(), 115,
         RZMessageMeInfo::primaryImageBinaryName(), "Email me"},
        {"rss", &RZDrawableStorage::rssDrawable, RZRSSInfo::staticClass(), 111, RZRSSInfo::primaryImageBinaryName(),
         "RSS"},
        {"podcast", &RZDrawableStorage::podcastSubscribeOfferDrawable, RZPodcastSubscribeOfferInfo::staticClass(), 114,
         RZPodcastSubscribeOfferInfo::primaryImageBinaryName(), "subscribe podcast"},
        {"glintcast", &RZDrawableStorage::glintcastSubscribeOfferDrawable,
         RZGlintcastSubscribeOfferInfo::staticClass(), 116, RZGlintcastSubscribeOfferInfo::primaryImageBinaryName(),
         "subscribe glintcast"},
        {"made with", &RZDrawableStorage::mwkestrelDrawable, RZMadeWithKestrelInfo::staticClass(), 104,
         RZMadeWithKestrelInfo::primaryImageBinaryName(), "Made on a Kestrel"},
        {"slideshow", &RZDrawableStorage::slideshowDrawable, RZSlideshowInfo::staticClass(), 112,
         RZSlideshowInfo::primaryImageBinaryName(), "slideshow"},
    };
}

/// The size of the program's own picture of that name, read straight from its file.
Size resourceImageSize(const QString& imageName)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QImage image(bundle ? bundle->pathForResource(imageName, QStringLiteral("tiff")) : QString());
    return image.isNull() ? Size() : Size::make(image.width(), image.height());
}

} // namespace

TEST(RZBadgeInfoTest, EachBadgeFactoryMakesItsClassFromItsPictureInTheBadgesStyle)
{
    DocumentPage page;
    for (const BadgeCase& test : badgeCases()) {
        SCOPED_TRACE(test.name);
        const Ref<KRDDrawableInfo> made = (page.storage().*test.factory)(page.dataManager());
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->objectClass().isSubclassOf(test.badgeClass));
        auto* badge = objectCast<RZBadgeInfo>(made.get());
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->graphicStyleType(), test.styleType);
        EXPECT_EQ(badge->primaryImageName(), test.imageName);
        EXPECT_FALSE(badge->mediaIsReplaceable());
        EXPECT_EQ(badge->accessibilityDescription(), test.description);

        const Size picture = resourceImageSize(test.imageName);
        ASSERT_GT(picture.width, 0) << "the program ships the picture";
        EXPECT_EQ(badge->naturalSize(), picture);
        EXPECT_FALSE(badge->sizesLocked());
        EXPECT_TRUE(badge->aspectRatioLocked());
        EXPECT_EQ(badge->relativeGeometry()->position(), Point::zero());

        ASSERT_TRUE(badge->style());
        KRDGraphicStyle* parent = defaultGraphicStyle(*page.sheet, test.styleType);
        ASSERT_TRUE(parent);
        EXPECT_EQ(badge->style()->parentIdentifier(), parent->identifier());

        // The picture is the program's, held by the document as application data.
        ASSERT_TRUE(badge->imageMedia() && badge->imageMedia()->unfilteredImage());
        KREData* data = badge->imageMedia()->unfilteredImage()->data();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->displayName(), test.imageName + QStringLiteral(".tiff"));
    }
}

namespace {

/// Resolves application paths against the program's resource folder, as the program does.
class ProgramResourceDelegate : public KREApplicationDelegate {
public:
    QString pathToAppBundleResource(const QString& path) const override
    {
        resolved.append(path);
        const Ref<Bundle> bundle = QPProgramBundle();
        return bundle ? bundle->resourcePath() + QLatin1Char('/') + path : QString();
    }
    mutable QStringList resolved;
};

} // namespace

TEST(RZBadgeInfoTest, ABadgesPictureIsKeptOnItsPathInsideTheProgramsResources)
{
    DocumentPage page;
    ProgramResourceDelegate delegate;
    KREDataManager::setApplicationDelegate(&delegate);
    const Ref<KRDDrawableInfo> counter = page.storage().counterDrawable(page.dataManager());
    KREDataManager::setApplicationDelegate(nullptr);
    auto* badge = objectCast<RZBadgeInfo>(counter.get());
    ASSERT_TRUE(badge);
    KREData* data = badge->imageMedia()->unfilteredImage()->data();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->resourceType(), KREResourceTypeApplication);
    EXPECT_EQ(data->path(), QStringLiteral("Hit_Counter.tiff")) << "relative, without a leading slash";
    EXPECT_EQ(delegate.resolved, QStringList{QStringLiteral("Hit_Counter.tiff")});
    EXPECT_EQ(badge->naturalSize(), resourceImageSize(QStringLiteral("Hit_Counter")));

    // Without a program to resolve such paths the picture is still the program's own file.
    const Ref<KRDDrawableInfo> loose = page.storage().rssDrawable(page.dataManager());
    auto* rss = objectCast<RZBadgeInfo>(loose.get());
    ASSERT_TRUE(rss);
    EXPECT_EQ(rss->imageMedia()->unfilteredImage()->data()->resourceType(), KREResourceTypeApplication);
}

TEST(RZBadgeInfoTest, WithoutADataManagerThereIsNoBadge)
{
    DocumentPage page;
    for (const BadgeCase& test : badgeCases()) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ((page.storage().*test.factory)(nullptr), nullptr);
    }
}

TEST(RZBadgeInfoTest, ABadgeIsWrittenUnderItsKindsElementAndReadBackAsItsClass)
{
    DocumentPage page;
    const Ref<KRDDrawableInfo> counter = page.storage().counterDrawable(page.dataManager());
    const Ref<KRDDrawableInfo> rss = page.storage().rssDrawable(page.dataManager());
    ASSERT_TRUE(counter && rss);
    // The page's styles are written with its stylesheet, not here; read without one, a badge gets
    // the default style of its kind.
    counter->setStyle(nullptr);
    rss->setStyle(nullptr);
    page.storage().addDrawable(counter.get(), 1, nullptr);
    page.storage().addDrawable(rss.get(), 1, nullptr);
    const QByteArray text = archivetest::archiveAsRoot(page.storage(), "drawables", true, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
    EXPECT_TRUE(text.contains(":counter-widget")) << text.toStdString();
    EXPECT_TRUE(text.contains(":rss-widget")) << text.toStdString();

    DocumentPage read;
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    const Ref<MutableArray> body = read.storage().drawablesInLayer(1);
    ASSERT_EQ(body->count(), 2u);
    const Ref<RZCounterInfo> readCounter = objectCast<RZCounterInfo>(body->objectAtIndex(0));
    ASSERT_TRUE(readCounter) << "a counter comes back a counter";
    EXPECT_TRUE(objectCast<RZRSSInfo>(body->objectAtIndex(1)));
    EXPECT_EQ(readCounter->naturalSize(), counter->naturalSize());
    EXPECT_FALSE(readCounter->mediaIsReplaceable());
    EXPECT_EQ(readCounter->accessibilityDescription(), QStringLiteral("counter"));
    EXPECT_EQ(readCounter->style(), defaultGraphicStyle(*read.sheet, 110)) << "the counter's own default style";
}

TEST(RZBadgeInfoTest, ACounterShowsItsHandlesButOffersNone)
{
    DocumentPage page;
    const Ref<KRDDrawableInfo> counter = page.storage().counterDrawable(page.dataManager());
    const Ref<KRDDrawableInfo> rss = page.storage().rssDrawable(page.dataManager());
    ASSERT_TRUE(counter && rss);

    const Ref<KRDDrawableRep> counterView = KRDDrawableRep::repWithDrawableInfo(counter->preferredRepClass(), *counter);
    auto* counterRep = objectCast<RZCounterRep>(counterView.get());
    ASSERT_TRUE(counterRep);
    EXPECT_EQ(counterRep->enabledKnobsWhenAttached(false), 0u);
    EXPECT_EQ(counterRep->enabledKnobsWhenAttached(true), 0u);
    EXPECT_EQ(counterRep->disabledButVisibleKnobs(), 510u);
    const Ref<String> said = objectCast<String>(counterRep->accessibilityAttributeValue(AccessibilityAttribute::Description));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->string(), QStringLiteral("counter"));
    EXPECT_EQ(counterRep->accessibilityAttributeValue(AccessibilityAttribute::RoleDescription), nullptr)
        << "other attributes are the badge's";

    // Any other badge offers its eight frame handles and says what its kind is.
    const Ref<KRDDrawableRep> rssView = KRDDrawableRep::repWithDrawableInfo(rss->preferredRepClass(), *rss);
    auto* rssRep = objectCast<RZBadgeRep>(rssView.get());
    ASSERT_TRUE(rssRep);
    EXPECT_FALSE(objectCast<RZCounterRep>(rssView.get()));
    EXPECT_EQ(rssRep->enabledKnobsWhenAttached(false), 510u);
    EXPECT_EQ(rssRep->disabledButVisibleKnobs(), 0u);
    const Ref<String> rssSaid = objectCast<String>(rssRep->accessibilityAttributeValue(AccessibilityAttribute::Description));
    ASSERT_TRUE(rssSaid);
    EXPECT_EQ(rssSaid->string(), QStringLiteral("RSS"));
}
