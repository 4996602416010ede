#include "RZPageModel.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZCollectionModel.h"
#include "RZNodeTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"
#include "RZStylesheetAdditions.h"
#include "RZWidgetHost.h"
#include "RZWidgetInfo.h"
#include "RZWidgetPrefsModel.h"

#include "KRDShapeInfo.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRAppDocument.h"

#include "KRSStylesheet.h"

#include "KRVPasteboardObject.h"

#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

namespace propertiestest {

const QString kTitleKey = QStringLiteral("generic-title-attributes");
const QString kHeaderKey = QStringLiteral("generic-header-attribute");
const QString kNavbarKey = QStringLiteral("generic-navbar-widget-attributes");

/// A new page in a document whose stylesheet has the default styles the drawables' factories
/// need.
class PropertiesPage {
public:
    PropertiesPage()
    {
        archivetest::ensureSiteArchiving();
        KRWPLayoutStyle::registerClass();
        KRWPParagraphStyle::registerClass();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        page = RZPageModel::createWithName(QStringLiteral("Page Name"));
        model->undo().disableUndoRegistration();
        // Text boxes are made with the stylesheet's default layout and paragraph styles.
        KRWPParagraphStyle::ensureStylesInStylesheet(page->stylesheet(), true, false);
        KRWPLayoutStyle::ensureStylesInStylesheet(page->stylesheet(), true, false);
        createAllDefaultGraphicStyles(*page->stylesheet(), false);
        // Joining the document completes the page with its default tagged drawables; registration
        // stays off until a test records undo in a group of its own.
        model->append(page);
    }
    ~PropertiesPage()
    {
        if (!model->undo().isUndoRegistrationEnabled())
            model->undo().enableUndoRegistration();
        model->undo().removeAllActions();
    }

    /// The key's default text box, shown, holding the text.
    void showText(const QString& key, const QString& text)
    {
        ASSERT_NE(page->createAndInsertDefaultTaggedDrawableForKey(key), nullptr);
        page->setTaggedDrawableIsVisible(key, true);
        KRWPStorage* storage = page->taggedStorageForKey(key);
        ASSERT_NE(storage, nullptr);
        storage->replaceCharactersInRange({0, storage->length()}, text);
    }

    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<RZPageModel> page;
};

/// Binds the widget under the key in the page's record, as reading a page does.
void bindTaggedDrawable(RZPageModel& page, KRDDrawableInfo& drawable, const QString& key)
{
    RZPageModelLoadedData* data = page.loadedData();
    data->taggedDrawables->setObject(Ref<Object>::retain(&drawable), key);
    data->taggedDrawableKeys->setObject(String::make(key), Ref<Object>::retain(&drawable));
}

QString jsString(RZWidgetInfo& widget, const QString& key)
{
    const auto* value = objectCast<String>(widget.widgetHost()->widgetPrefs()->jsValueForKey(key).get());
    return value ? value->string() : QStringLiteral("<none>");
}

/// Counts the inverses registered with it.
class CountingUndoManager : public KRUUndoManager {
public:
    static Ref<CountingUndoManager> make()
    {
        Ref<CountingUndoManager> manager = makeRef<CountingUndoManager>();
        manager->setGroupsByEvent(false);
        manager->beginUndoGrouping();
        return manager;
    }
    void forwardInvocation(Selector selector, Arguments arguments) override
    {
        ++registered;
        KRUUndoManager::forwardInvocation(selector, std::move(arguments));
    }
    int registered = 0;

protected:
    ~CountingUndoManager() override = default;
};

} // namespace propertiestest

using propertiestest::PropertiesPage;

TEST(RZPageModelPropertiesTest, ThePageTypeComesFromTheTemplateFileNameOnce)
{
    const struct {
        const char* templateFile;
        const char* type;
    } cases[] = {
        {nullptr, "Generic"},
        {"About Me Movie.webtemplate", "AboutMe"},
        {"My Movie.webtemplate", "Movie"},
        {"Photos.webtemplate", "Photo"},
        {"My Albums.webtemplate", "Albums"},
        {"Welcome.webtemplate", "Welcome"},
        {"Blank.webtemplate", "Blank"},
        {"about me.webtemplate", "Generic"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.templateFile ? row.templateFile : "no template");
        const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
        if (row.templateFile)
            page->setTemplateFilename(QString::fromUtf8(row.templateFile));
        EXPECT_EQ(page->pPageType(), QString::fromUtf8(row.type));
        page->setTemplateFilename(QStringLiteral("Photos.webtemplate"));
        EXPECT_EQ(page->pPageType(), QString::fromUtf8(row.type)) << "kept for the rest of the run";
    }

    const Ref<RZPageModel> both = RZPageModel::createWithName(QStringLiteral("P"));
    both->setTemplateFilename(QStringLiteral("About Me Movie.webtemplate"));
    EXPECT_TRUE(both->isAboutMePage());
    EXPECT_TRUE(both->isMoviePage());
    both->setTemplateThemeName(QStringLiteral("Road Trip"));
    EXPECT_EQ(both->pThemePageType(), QStringLiteral("Road Trip/About Me Movie/AboutMe"));
}

TEST(RZPageModelPropertiesTest, ThePublishedTitleIsTheHeaderElseTheTitleElseTheName)
{
    {
        PropertiesPage fixture;
        EXPECT_EQ(fixture.page->publishedTitle(), QStringLiteral("Page Name")) << "neither header nor title";
    }
    {
        PropertiesPage fixture;
        fixture.showText(propertiestest::kHeaderKey, QString());
        fixture.showText(propertiestest::kTitleKey, QStringLiteral("Hello"));
        EXPECT_EQ(fixture.page->publishedTitle(), QStringLiteral("Hello"));
    }
    {
        PropertiesPage fixture;
        fixture.showText(propertiestest::kHeaderKey, QStringLiteral("Header"));
        fixture.showText(propertiestest::kTitleKey, QStringLiteral("Hello"));
        EXPECT_EQ(fixture.page->publishedTitle(), QStringLiteral("Header"));
        fixture.page->setTaggedDrawableIsVisible(propertiestest::kHeaderKey, false);
        EXPECT_EQ(fixture.page->publishedTitle(), QStringLiteral("Hello")) << "a hidden header does not count";
    }
    {
        PropertiesPage fixture;
        fixture.showText(propertiestest::kTitleKey, QString());
        EXPECT_EQ(fixture.page->publishedTitle(), QStringLiteral("Page Name")) << "an empty title";
    }
}

TEST(RZPageModelPropertiesTest, TheTitleTextNamesThePageWithBreaksAsSpaces)
{
    EXPECT_TRUE(RZPageModel::createWithName(QStringLiteral("Bare"))->potentialNameFromTitleDrawable().isNull())
        << "a page without a title box";
    PropertiesPage fixture;
    fixture.showText(propertiestest::kTitleKey, QString());
    EXPECT_TRUE(fixture.page->potentialNameFromTitleDrawable().isNull()) << "an empty title box";
    const QString before = fixture.page->name();
    fixture.page->setNameFromTitleDrawable();
    EXPECT_EQ(fixture.page->name(), before) << "an empty title box leaves the name";
    // The storage's own paragraph and line break characters.
    fixture.showText(propertiestest::kTitleKey, QString::fromUtf16(u"My\u0004Home\u0005Page"));
    EXPECT_EQ(fixture.page->potentialNameFromTitleDrawable(), QStringLiteral("My Home Page"));
    KRUUndoManager& undo = fixture.model->undo();
    undo.enableUndoRegistration();
    undo.beginUndoGrouping();
    fixture.page->setNameFromTitleDrawable();
    undo.endUndoGrouping();
    EXPECT_EQ(fixture.page->name(), QStringLiteral("My Home Page"));
    // Nothing was recorded, so undoing the group leaves the name.
    undo.undo();
    EXPECT_EQ(fixture.page->name(), QStringLiteral("My Home Page")) << "no undo";
}

TEST(RZPageModelPropertiesTest, TheParentalAdvisoryIsClampedAndUndoneOnlyWhenItChanges)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Episode"));
    EXPECT_EQ(page->episodeParentalAdvisory(), 2) << "not specified when absent";
    page->setMetadata(Number::fromUnsignedInt(7), QStringLiteral("MDEpisodeParentalAdvisory"));
    EXPECT_EQ(page->episodeParentalAdvisory(), 2);
    page->setEpisodeParentalAdvisory(1);
    EXPECT_EQ(page->episodeParentalAdvisory(), 1);

    const Ref<KRUUndoManager> undo = KRUUndoManager::make();
    undo->setGroupsByEvent(false);
    {
        const Ref<propertiestest::CountingUndoManager> counting = propertiestest::CountingUndoManager::make();
        page->setEpisodeParentalAdvisory(1, counting.get());
        page->setBlockEpisode(false, counting.get());
        page->setEpisodeAuthor(QString(), counting.get());
        EXPECT_EQ(counting->registered, 0) << "the same value registers nothing";
        page->setBlockEpisode(true, counting.get());
        page->setBlockEpisode(false);
        EXPECT_EQ(counting->registered, 1);
        counting->removeAllActions();
    }

    undo->beginUndoGrouping();
    page->setEpisodeParentalAdvisory(0, undo.get());
    page->setEpisodeAuthor(QStringLiteral("Ann"), undo.get());
    page->setBlockEpisode(true, undo.get());
    undo->endUndoGrouping();
    EXPECT_EQ(page->episodeParentalAdvisory(), 0);
    undo->undo();
    EXPECT_EQ(page->episodeParentalAdvisory(), 1);
    EXPECT_TRUE(page->episodeAuthor().isNull());
    EXPECT_FALSE(page->blockEpisode());
    EXPECT_EQ(page->metadataForKey(QStringLiteral("MDEpisodeAuthor")), nullptr) << "undo removes the entry again";
    undo->redo();
    EXPECT_EQ(page->episodeAuthor(), QStringLiteral("Ann"));
    EXPECT_TRUE(page->blockEpisode());
    EXPECT_EQ(page->episodeParentalAdvisory(), 0);
}

TEST(RZPageModelPropertiesTest, TheEpisodeImageIsStoredRemovedAndUndone)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Episode"));
    const Ref<KRUUndoManager> undo = KRUUndoManager::make();
    undo->setGroupsByEvent(false);
    const Ref<String> image = String::make(QStringLiteral("image"));
    undo->beginUndoGrouping();
    page->setEpisodeImage(image, undo.get());
    undo->endUndoGrouping();
    EXPECT_EQ(page->episodeImage().get(), static_cast<Object*>(image.get()));
    undo->undo();
    EXPECT_EQ(page->episodeImage(), nullptr);
    EXPECT_EQ(page->episodeDuration(), 0u) << "no movie on the page";

    page->setSourceIdentifier(QStringLiteral("src"));
    EXPECT_EQ(page->sourceIdentifier(), QStringLiteral("src"));
    page->setSourceIdentifier(QString());
    EXPECT_EQ(page->metadataForKey(QStringLiteral("MDSourceID")), nullptr);
}

TEST(RZPageModelPropertiesTest, TheNavigationBarLearnsTheWayToTheSiteRoot)
{
    const struct {
        QStringList path;
        const char* pathToRoot;
    } cases[] = {
        {{"Site", "index.html"}, ""},
        {{"Site", "Blog", "index.html"}, "../"},
        {{"Site", "Blog", "2006", "entry.html"}, "../../"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path.join('/').toStdString());
        const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
        const Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
        site->insertNode(page.get(), 0);
        const Ref<RZWidgetInfo> navbar
            = RZWidgetInfo::create(QStringLiteral("com.vantor.tolvane.widget.navbar"), nullptr, nullptr);
        propertiestest::bindTaggedDrawable(*page, *navbar, propertiestest::kNavbarKey);
        page->applyNavbarPublishProperties(row.path);
        EXPECT_EQ(propertiestest::jsString(*navbar, QStringLiteral("path-to-root")), QString::fromUtf8(row.pathToRoot));
        EXPECT_EQ(propertiestest::jsString(*navbar, QStringLiteral("current-page-GUID")), page->GUID());
        EXPECT_EQ(propertiestest::jsString(*navbar, QStringLiteral("isCollectionPage")), QStringLiteral("NO"));
    }
}

TEST(RZPageModelPropertiesTest, ACollectionsPagesPublishTheMainPageAsCurrent)
{
    const Ref<RZCollectionModel> collection = RZCollectionModel::createWithName(QStringLiteral("Photos"),
        QStringLiteral("Photos"));
    auto* main = collection->mainPage();
    ASSERT_NE(main, nullptr);
    const Ref<RZWidgetInfo> navbar = RZWidgetInfo::create(QStringLiteral("com.vantor.tolvane.widget.navbar"), nullptr, nullptr);
    propertiestest::bindTaggedDrawable(*main, *navbar, propertiestest::kNavbarKey);
    main->applyNavbarPublishProperties({QStringLiteral("Site"), QStringLiteral("Photos"), QStringLiteral("index.html")});
    EXPECT_EQ(propertiestest::jsString(*navbar, QStringLiteral("current-page-GUID")), main->GUID());
    EXPECT_EQ(propertiestest::jsString(*navbar, QStringLiteral("isCollectionPage")), QStringLiteral("YES"));
}

TEST(RZPageModelPropertiesTest, NavigationBarTemplateDataKeepsWhatIsThere)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    const Ref<MutableDictionary> first = MutableDictionary::make();
    first->setObject(String::make(QStringLiteral("YES")), QStringLiteral("UseNavbarTemplateOverrideData"));
    page->addTemplateDataForNavbar(*first);
    const Ref<MutableDictionary> second = MutableDictionary::make();
    second->setObject(String::make(QStringLiteral("NO")), QStringLiteral("UseNavbarTemplateOverrideData"));
    second->setObject(String::make(QStringLiteral("blue")), QStringLiteral("color"));
    page->addTemplateDataForNavbar(*second);

    MutableDictionary* data = page->navigationBarTemplateData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(objectCast<String>(data->objectForKey(QStringLiteral("UseNavbarTemplateOverrideData")))->string(),
        QStringLiteral("YES"));
    EXPECT_EQ(objectCast<String>(data->objectForKey(QStringLiteral("color")))->string(), QStringLiteral("blue"));
}

TEST(RZPageModelPropertiesTest, MeasuresAndTheDarkFlagLiveInThePageStyle)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    page->setPageContentWidthInPixels(640);
    page->setPageContentMinHeightInPixels(300.5f);
    page->setHeaderHeightInPixels(80);
    page->setFooterHeightInPixels(20);
    page->setIsDark(true);
    EXPECT_EQ(page->pageContentWidthInPixels(), 640);
    EXPECT_EQ(page->pageContentMinHeightInPixels(), 300.5f);
    EXPECT_EQ(page->headerHeightInPixels(), 80);
    EXPECT_EQ(page->footerHeightInPixels(), 20);
    EXPECT_TRUE(page->isDark());
    const auto* stored = objectCast<Number>(page->pageStyle()->valueForProperty(QStringLiteral("page-header-height")).get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->floatValue(), 80);
    EXPECT_EQ(page->pageStyle()->identifier(), QString()) << "the page's own style, not the default";
}

TEST(RZPageModelPropertiesTest, TheLockIsAFlagWithoutUndo)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    EXPECT_FALSE(page->isLocked());
    page->setIsLocked(true);
    EXPECT_TRUE(page->isLocked());
    EXPECT_FALSE(page->isUnarchiving()) << "each flag is a bit of its own";
    page->setIsUnarchiving(true);
    page->setIsLocked(false);
    EXPECT_FALSE(page->isLocked());
    EXPECT_TRUE(page->isUnarchiving());
}

TEST(RZPageModelPropertiesTest, AnUnloadedPageAnswersThePhotoGridFromItsMetadata)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    EXPECT_FALSE(page->hasPhotoGrid());
    page->setMetadataBool(true, QStringLiteral("MDHasPhotoGrid"));
    EXPECT_FALSE(page->hasPhotoGrid()) << "a loaded page looks at its drawables";
    page->pUnloadData();
    EXPECT_TRUE(page->hasPhotoGrid());
    EXPECT_FALSE(page->isLoaded()) << "asking did not load it";
}

TEST(RZPageModelPropertiesTest, RenamingTheMainPageRenamesItsCollection)
{
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
    model->append(site);
    const Ref<RZCollectionModel> collection = RZCollectionModel::createWithName(QStringLiteral("Photos"),
        QStringLiteral("Photos"));
    site->insertNode(collection.get(), 0);
    RZPageModel* main = collection->mainPage();
    ASSERT_NE(main, nullptr);
    model->undo().setGroupsByEvent(false);

    model->undo().beginUndoGrouping();
    main->setName(QStringLiteral("Pictures"), &model->undo());
    model->undo().endUndoGrouping();
    EXPECT_EQ(main->name(), QStringLiteral("Pictures"));
    EXPECT_EQ(collection->name(), QStringLiteral("Pictures"));
    EXPECT_EQ(main->loadedData()->nameChangeMarker, nullptr) << "the marker is cleared after the rename";
    EXPECT_EQ(main->fullyQualifiedName(), QStringLiteral("Site/Pictures/Pictures"));

    model->undo().undo();
    EXPECT_EQ(main->name(), QStringLiteral("Photos"));
    EXPECT_EQ(collection->name(), QStringLiteral("Photos"));
    model->undo().removeAllActions();
}

TEST(RZPageModelPropertiesTest, LeavingTheDocumentForgetsTheSavedVersion)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    page->setEditVersion(4);
    page->resetLastSavedVersion();
    ASSERT_FALSE(page->isDirty());
    const Ref<KRAppDocument> document = KRAppDocument::create();
    page->willBeRemovedFromDocument(document.get());
    page->wasRemovedFromDocument(document.get());
    EXPECT_TRUE(page->isDirty()) << "should it come back, it counts as changed";
}

TEST(RZPageModelPropertiesTest, ACopyIsANewPageOfItsOwn)
{
    archivetest::ensureSiteArchiving();
    KRVPasteboardObject::installFactory();
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Original"));
    page->establishGUID();
    page->setHitCounterGUID(QStringLiteral("counter"));
    const Ref<RZPageModel> copy = page->copyWithZone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), page.get());
    EXPECT_EQ(copy->name(), QStringLiteral("Original"));
    EXPECT_FALSE(copy->GUID().isEmpty());
    EXPECT_NE(copy->GUID(), page->GUID());
    EXPECT_TRUE(copy->hitCounterGUID().isEmpty()) << "a copy counts its own hits";
    EXPECT_EQ(page->hitCounterGUID(), QStringLiteral("counter"));
}

TEST(RZPageModelPropertiesTest, ARepairedDuplicateTakesTheSourcesSizeAndTemplateChoice)
{
    const Ref<RZPageModel> source = RZPageModel::createWithName(QStringLiteral("Source"));
    source->pageInfo()->setSize(Size{900, 1200});
    const Ref<MutableDictionary> choice = MutableDictionary::make();
    choice->setObject(String::make(QStringLiteral("YES")), QStringLiteral("UseNavbarTemplateOverrideData"));
    choice->setObject(String::make(QStringLiteral("red")), QStringLiteral("color"));
    source->addTemplateDataForNavbar(*choice);
    source->establishGUID();

    const Ref<RZPageModel> duplicate = RZPageModel::createWithName(QStringLiteral("Source"));
    duplicate->setGUID(source->GUID());
    duplicate->setHitCounterGUID(QStringLiteral("counter"));
    duplicate->setLayoutEngine(nullptr);
    duplicate->repairAfterDuplicationFromOriginalPageModel(*source);
    EXPECT_NE(duplicate->GUID(), source->GUID());
    EXPECT_TRUE(duplicate->hitCounterGUID().isEmpty());
    EXPECT_NE(duplicate->layoutEngine(), nullptr);
    EXPECT_EQ(duplicate->pageInfo()->size(), (Size{900, 1200}));
    MutableDictionary* data = duplicate->navigationBarTemplateData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count(), 1u) << "only the choice is taken over";
    EXPECT_EQ(objectCast<String>(data->objectForKey(QStringLiteral("UseNavbarTemplateOverrideData")))->string(),
        QStringLiteral("YES"));
}

TEST(RZPageModelPropertiesTest, TheFullyQualifiedNameNamesTheSiteAndTheFolder)
{
    const Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Home"));
    site->insertNode(page.get(), 0);
    EXPECT_EQ(page->fullyQualifiedName(), QStringLiteral("Site/Home"));
    page->setTemplateFilename(QStringLiteral("My Albums.webtemplate"));
    EXPECT_EQ(page->fullyQualifiedName(), QStringLiteral("Site/Home (Album Main Page)"));
    EXPECT_FALSE(page->pIsBlogThemeNamed(QString())) << "not in a blog";
}

TEST(RZPageModelPropertiesTest, TheDocumentModelGoingDetachesTheStylesheet)
{
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("P"));
    page->stylesheet()->setHost(model.get());
    page->documentModelWillDealloc();
    EXPECT_EQ(page->stylesheet()->host(), nullptr);
}
