#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZDomain.h"
#include "RZDomainModel.h"
#include "RZDrawableStorage.h"
#include "RZNodeTestSupport.h"
#include "RZPageControllerInterface.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"
#include "RZSiteOrganizerInterface.h"
#include "RZSiteTestSupport.h"
#include "RZStorageTestDrawable.h"
#include "RZUndoManager.h"

#include "KRAppDocument.h"

#include "KRSStylesheet.h"

#include "KRAXMLUnarchiver.h"

#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "String.h"
#include "Number.h"
#include "RunLoop.h"
#include "UserDefaults.h"
#include "WindowController.h"

#include <QDeadlineTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

/// A page whose contents come from nowhere in particular: its read fills a fresh stylesheet with
/// the default page style, so that the loading and unloading around it can be watched. It notes
/// the steps of every load in `steps`.
class LazyTestPage : public RZPageModel {
    TV_OBJECT(LazyTestPage)
public:
    static void installFactory()
    {
        static const bool done = [] {
            staticClass().setFactory([] { return Ref<Object>::adopt(new LazyTestPage()); });
            staticClass().addMethod(Selector("noteDeferred"), [](Object& self, const Arguments&) -> Ref<Object> {
                static_cast<LazyTestPage&>(self).steps.append(QStringLiteral("deferred"));
                return nullptr;
            });
            staticClass().addMethod(Selector("failDeferred"), [](Object&, const Arguments&) -> Ref<Object> {
                throw Exception(QStringLiteral("TestException"), QStringLiteral("a deferred step failed"));
            });
            return true;
        }();
        Q_UNUSED(done);
    }

    void loadDataNowWithNode(xmlNodePtr) override
    {
        steps.append(QStringLiteral("read"));
        loadContents(*KRSStylesheet::make(), *RZPageStyle::defaultStyle());
        if (taggedOnRead) {
            RZPageModelLoadedData* data = currentLoadedData();
            data->taggedDrawables->setObject(taggedOnRead, QStringLiteral("generic-title-attributes"));
            data->taggedDrawableKeys->setObject(String::make(QStringLiteral("generic-title-attributes")), taggedOnRead);
        }
    }
    void pFinishLateInitializationAndRaiseOnErrors(bool raiseOnErrors) override
    {
        steps.append(raiseOnErrors ? QStringLiteral("late") : QStringLiteral("late quietly"));
    }
    void didReload() override
    {
        steps.append(QStringLiteral("reloaded"));
        RZPageModel::didReload();
    }

    QStringList steps;
    /// Bound as the title by every read.
    Ref<KRDDrawableInfo> taggedOnRead;

protected:
    LazyTestPage() = default;
    ~LazyTestPage() override = default;
};

TV_DEFINE_CLASS(LazyTestPage, RZPageModel)

/// A drawable that counts the reloads of its page and runs `onRemove` when its page leaves the
/// document, as an observer of the unloading would.
class ReloadWatchingDrawable : public RZStorageTestDrawable {
    TV_OBJECT(ReloadWatchingDrawable)
public:
    static Ref<ReloadWatchingDrawable> make()
    {
        static const bool installed = [] {
            staticClass().addMethod(Selector("didReload"), [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<ReloadWatchingDrawable&>(self).reloads;
                return nullptr;
            });
            return true;
        }();
        Q_UNUSED(installed);
        return Ref<ReloadWatchingDrawable>::adopt(new ReloadWatchingDrawable);
    }
    void willBeRemovedFromDocument(Object* document) override
    {
        RZStorageTestDrawable::willBeRemovedFromDocument(document);
        if (onRemove)
            onRemove();
    }

    int reloads = 0;
    std::function<void()> onRemove;

protected:
    ReloadWatchingDrawable() = default;
    ~ReloadWatchingDrawable() override = default;
};

TV_DEFINE_CLASS(ReloadWatchingDrawable, RZStorageTestDrawable)

/// A page element of the program's namespace, at the version, with the given metadata entries.
QByteArray pageDocument(const char* version, bool ownFile, std::uint32_t editVersion = 0)
{
    QByteArray text = QByteArray("<?xml version=\"1.0\"?>\n<rz:site-page xmlns:rz=\"") + RZNamespaceURI
        + "\" xmlns:kr=\"" + KeyrackNamespaceURI + "\" xmlns:kra=\"" + KRANamespaceURI + "\" rz:version=\"" + version
        + "\" kra:ID=\"Page-0\" kr:name=\"Read\"><rz:metadata>";
    if (ownFile)
        text += "<rz:MDAchivedToSeparateFile><rz:number kra:number=\"1\" kra:type=\"c\"/></rz:MDAchivedToSeparateFile>";
    if (editVersion)
        text += "<rz:RZNodeVersionNumber><rz:number kra:number=\"" + QByteArray::number(editVersion)
            + "\" kra:type=\"I\"/></rz:RZNodeVersionNumber>";
    return text + "</rz:metadata></rz:site-page>";
}

/// Reads pages of the current format, each stored in its own file, from their index entries.
class PageReader {
public:
    Ref<LazyTestPage> read(const QByteArray& text, bool fromTemplate = false)
    {
        archivetest::ensureSiteArchiving();
        LazyTestPage::installFactory();
        KRAXMLUnarchiver* unarchiver = m_text.open(text);
        if (!unarchiver)
            return nullptr;
        if (fromTemplate)
            unarchiver->setMetadata(Number::fromBool(true), QStringLiteral("RZReadingFromTemplateFile"));
        return objectCast<LazyTestPage>(unarchiver->createObjectOfClass(&LazyTestPage::staticClass(), unarchiver->rootNode()));
    }
    Ref<LazyTestPage> readStoredPage(const QString& name)
    {
        Ref<LazyTestPage> page = read(pageDocument("92008102400", true));
        if (page)
            page->setName(name);
        return page;
    }

private:
    archivetest::TextUnarchiver m_text;
};

/// Sets "MaxLoadedPages" (or removes it) for the test and makes the page model read it again;
/// empties the unload queue before and after, so no test sees another's pages.
class ScopedPageLimit {
public:
    explicit ScopedPageLimit(const Ref<Object>& value)
    {
        if (value)
            UserDefaults::standard().setObject(value, key());
        else
            UserDefaults::standard().removeObjectForKey(key());
        reset();
    }
    ~ScopedPageLimit()
    {
        UserDefaults::standard().removeObjectForKey(key());
        reset();
    }
    ScopedPageLimit(const ScopedPageLimit&) = delete;
    ScopedPageLimit& operator=(const ScopedPageLimit&) = delete;

private:
    static QString key() { return QStringLiteral("MaxLoadedPages"); }
    static void reset()
    {
        RZPageModel::removeAllPagesFromQueueWithoutUnloading();
        RZPageModel::purgeQueueOfExcessUnloadablePages();
        RZPageModel::forgetMaxUnloadablePagesForTesting();
    }
};

QStringList queuedNames()
{
    QStringList names;
    for (const Ref<RZPageModel>& page : RZPageModel::unloadQueue())
        names.append(page->name());
    return names;
}

/// Pages stored in their own files, read from the index of a site and touched in order.
class RZPageModelUnloadTest : public ::testing::Test {
protected:
    void SetUp() override { site = RZSiteModel::createWithName(QStringLiteral("Site")); }

    std::vector<Ref<LazyTestPage>> touchPages(const QString& names)
    {
        std::vector<Ref<LazyTestPage>> pages;
        for (const QChar name : names) {
            Ref<LazyTestPage> page = reader.readStoredPage(QString(name));
            site->insertNode(page.get(), site->countOfNodes());
            EXPECT_NE(page->loadedData(), nullptr);
            pages.push_back(page);
        }
        return pages;
    }
    static QString loadedNames(const std::vector<Ref<LazyTestPage>>& pages)
    {
        QString names;
        for (const Ref<LazyTestPage>& page : pages) {
            if (page->isLoaded())
                names += page->name();
        }
        return names;
    }

    PageReader reader;
    Ref<RZSiteModel> site;
};

} // namespace

TEST(RZPageModelLoadingTest, APageMadeNewIsLoadedWithItsContentsAndNoLoads)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("New"));
    ASSERT_TRUE(page->isLoaded());
    EXPECT_EQ(page->pNumLoads(), 0);
    RZPageModelLoadedData* data = page->loadedData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->stylesheet, nullptr);
    ASSERT_NE(data->pageInfo, nullptr);
    EXPECT_NE(data->drawableStorage, nullptr);
    EXPECT_NE(data->layoutEngine, nullptr);
    EXPECT_NE(data->taggedDrawables, nullptr);
    EXPECT_NE(data->themeTaggedDrawables, nullptr);
    EXPECT_EQ(data->commentStore, nullptr);
    EXPECT_TRUE(page->isInNavigator());
    EXPECT_EQ(page->unarchiver(), nullptr);

    RZPageStyle* style = page->pageStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->identifier().isEmpty()) << "the page's own style is unnamed";
    EXPECT_EQ(style->parent(), static_cast<KRSStyle*>(data->stylesheet->styleWithIdentifier(RZPageStyle::defaultStyleIdentifier())));
}

TEST(RZPageModelLoadingTest, APageInItsOwnFileLoadsOnFirstUseAndCountsEachLoad)
{
    PageReader reader;
    const Ref<LazyTestPage> page = reader.readStoredPage(QStringLiteral("P"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isLoaded()) << "nothing is read until it is asked for";
    EXPECT_TRUE(page->steps.isEmpty());

    page->queueInvocation(Selector("noteDeferred"));
    page->queueInvocation(Selector("noteDeferred"));
    ASSERT_NE(page->stylesheet(), nullptr);
    EXPECT_EQ(page->steps, QStringList({"read", "deferred", "deferred", "late"}))
        << "deferred operations run after the read and before late initialization, once per call";
    EXPECT_EQ(page->pNumLoads(), 1);
    EXPECT_FALSE(page->hasQueuedInvocations());

    page->steps.clear();
    page->pageInfo();
    page->drawableStorage();
    EXPECT_TRUE(page->steps.isEmpty()) << "a loaded page is not read again";

    page->pUnloadData();
    EXPECT_FALSE(page->isLoaded());
    EXPECT_EQ(page->pNumUnloads(), 1);
    EXPECT_NE(page->loadedData(), nullptr);
    EXPECT_EQ(page->steps, QStringList({"read", "late", "reloaded"})) << "the second load is a reload";
    EXPECT_EQ(page->pNumLoads(), 2);
}

TEST(RZPageModelLoadingTest, APageReadWithItsIndexEntryCountsThatReadAndReloadsEveryLazyLoad)
{
    PageReader reader;
    const Ref<LazyTestPage> page = reader.read(pageDocument("92008102400", false));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isLoaded()) << "contents inline in the index are read at once";
    EXPECT_EQ(page->pNumLoads(), 1);
    EXPECT_EQ(page->steps, QStringList({"read"})) << "late initialization waits for the document";

    page->steps.clear();
    page->pUnloadData();
    page->loadedData();
    EXPECT_EQ(page->steps, QStringList({"read", "late", "reloaded"}));
}

TEST(RZPageModelLoadingTest, AFailingDeferredOperationReachesTheCallerWithUndoBackOn)
{
    const Ref<sitetest::SiteTestDocument> document = sitetest::SiteTestDocument::make();
    const Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
    document->adopt(site);
    PageReader reader;
    const Ref<LazyTestPage> page = reader.readStoredPage(QStringLiteral("P"));
    site->insertNode(page.get(), 0);
    ASSERT_EQ(page->documentUndoManager(), &document->undo());

    page->queueInvocation(Selector("failDeferred"));
    EXPECT_THROW(page->loadedData(), Exception);
    EXPECT_TRUE(document->undo().isUndoRegistrationEnabled());
    EXPECT_EQ(page->pNumLoads(), 0) << "a load that raised is not counted";
    EXPECT_EQ(page->steps, QStringList({"read"}));
}

TEST(RZPageModelLoadingTest, EditVersionBaselinesFollowWhereThePageWasReadFrom)
{
    const struct {
        const char* label;
        const char* version;
        bool fromTemplate;
        std::uint32_t baseline;
    } cases[] = {
        {"current document", "92008102400", false, 3},
        {"first version with baselines", "72006121100", false, 3},
        {"previous generation", "72006121099", false, 0},
        {"template", "92008102400", true, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        PageReader reader;
        const Ref<LazyTestPage> page = reader.read(pageDocument(row.version, true, 3), row.fromTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->editVersion(), 3u);
        EXPECT_EQ(page->editVersionOfLastSave(), row.baseline);
        EXPECT_EQ(page->initialEditVersion(), row.baseline);
        EXPECT_EQ(page->isDirty(), row.baseline == 0);
        EXPECT_EQ(page->isOnUndoStack(), row.baseline == 0);
    }
}

TEST(RZPageModelLoadingTest, DirtinessFollowsTheSavedVersionAndChangesOffTheUndoStack)
{
    PageReader reader;
    const Ref<LazyTestPage> page = reader.read(pageDocument("92008102400", true, 4));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isDirty());

    page->setNonUndoableChangeRequiresArchiving(true);
    EXPECT_TRUE(page->isDirty()) << "comments marked read must still be saved";
    EXPECT_FALSE(page->isOnUndoStack());
    page->resetLastSavedVersion();
    EXPECT_FALSE(page->isDirty());

    page->setEditVersion(5);
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(page->isOnUndoStack());
    page->resetLastSavedVersion();
    EXPECT_FALSE(page->isDirty());
    EXPECT_TRUE(page->isOnUndoStack()) << "saving does not take the edits off the undo stack";

    page->clearEditVersionOfLastSave();
    EXPECT_TRUE(page->isDirty()) << "a page back in the document counts as changed";
    page->resetInitialEditVersion();
    page->setEditVersion(4);
    EXPECT_TRUE(page->isOnUndoStack()) << "a duplicated page has no read version to go back to";
}

TEST(RZPageModelLoadingTest, UnloadingWithoutARecordReportsTheMisuse)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("New"));
    page->pUnloadData();
    EXPECT_THROW(page->loadedDataForUnloading(), Exception) << "the test harness raises on assertions";
    page->pUnloadData();
    EXPECT_EQ(page->pNumUnloads(), 1) << "unloading an unloaded page does nothing";
}

TEST_F(RZPageModelUnloadTest, TheLimitComesFromMaxLoadedPagesOncePerProcess)
{
    const struct {
        const char* label;
        Ref<Object> stored;
        std::int32_t limit;
    } cases[] = {
        {"unset", nullptr, 5},
        {"zero", Number::fromInt(0), 5},
        {"one", Number::fromInt(1), 1},
        {"twelve", Number::fromInt(12), 12},
        {"minus one", Number::fromInt(-1), -1},
        {"minus seven", Number::fromInt(-7), -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const ScopedPageLimit limit(row.stored);
        EXPECT_EQ(RZPageModel::maxUnloadablePages(), row.limit);
        UserDefaults::standard().setObject(Number::fromInt(3), QStringLiteral("MaxLoadedPages"));
        EXPECT_EQ(RZPageModel::maxUnloadablePages(), row.limit) << "a change while running has no effect";
    }
}

TEST_F(RZPageModelUnloadTest, APurgeUnloadsTheLeastRecentlyUsedPagesBeyondTheLimit)
{
    const struct {
        const char* label;
        Ref<Object> stored;
        const char* loadedAfterPurge;
        const char* queuedAfterPurge;
    } cases[] = {
        {"unset", nullptr, "CDEFG", "C D E F G"},
        {"five", Number::fromInt(5), "CDEFG", "C D E F G"},
        {"one", Number::fromInt(1), "G", "G"},
        {"negative", Number::fromInt(-1), "ABCDEFG", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const ScopedPageLimit limit(row.stored);
        const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABCDEFG"));
        EXPECT_EQ(RZPageModel::isPurgePending(), RZPageModel::maxUnloadablePages() != -1);
        RZPageModel::purgeQueueOfExcessUnloadablePages();
        EXPECT_FALSE(RZPageModel::isPurgePending());
        EXPECT_EQ(loadedNames(pages), QString::fromUtf8(row.loadedAfterPurge));
        EXPECT_EQ(queuedNames().join(' '), QString::fromUtf8(row.queuedAfterPurge));
    }
}

TEST_F(RZPageModelUnloadTest, ThePurgeRunsOnceFromTheRunLoopAfterABurstOfTouches)
{
    const ScopedPageLimit limit(Number::fromInt(2));
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABCD"));
    EXPECT_TRUE(RZPageModel::isPurgePending());
    EXPECT_EQ(loadedNames(pages), QStringLiteral("ABCD")) << "nothing is unloaded during the event";
    RunLoop::current().runUntilDate(QDeadlineTimer(50));
    EXPECT_FALSE(RZPageModel::isPurgePending());
    EXPECT_EQ(loadedNames(pages), QStringLiteral("CD"));
}

TEST_F(RZPageModelUnloadTest, TouchingAPageAgainMovesItToTheRecentEndOnce)
{
    const ScopedPageLimit limit(nullptr);
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABC"));
    for (int i = 0; i < 4; ++i)
        pages[0]->stylesheet();
    EXPECT_EQ(queuedNames(), QStringList({"B", "C", "A"}));
    pages[1]->drawableStorage();
    pages[1]->pageInfo();
    EXPECT_EQ(queuedNames(), QStringList({"C", "A", "B"}));
}

TEST_F(RZPageModelUnloadTest, APageWithEditsIsKeptUntilTheyAreUndone)
{
    const ScopedPageLimit limit(Number::fromInt(1));
    std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("AB"));
    const std::uint32_t readVersion = pages[0]->editVersion();
    pages[0]->setEditVersion(readVersion + 1);
    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("AB")) << "an edited page is neither counted nor unloaded";
    EXPECT_EQ(queuedNames(), QStringList({"A", "B"}));

    pages[0]->stylesheet();
    EXPECT_EQ(queuedNames(), QStringList({"B"})) << "touched while edited, it leaves the queue";

    pages[0]->setEditVersion(readVersion);
    pages[1]->stylesheet();
    pages[0]->stylesheet();
    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("A")) << "undone back to the read version, it may go again";
}

TEST_F(RZPageModelUnloadTest, PagesOutsideASiteOrInTheIndexAreNeverQueued)
{
    const ScopedPageLimit limit(Number::fromInt(1));
    const Ref<LazyTestPage> loose = reader.readStoredPage(QStringLiteral("Loose"));
    loose->loadedData();
    const Ref<LazyTestPage> inline_ = reader.read(pageDocument("92008102400", false));
    site->insertNode(inline_.get(), 0);
    inline_->loadedData();
    const Ref<RZPageModel> made = RZPageModel::createWithName(QStringLiteral("New"));
    site->insertNode(made.get(), 1);
    made->loadedData();
    EXPECT_TRUE(queuedNames().isEmpty());
    EXPECT_FALSE(loose->unloadPageIfPossible());
    EXPECT_FALSE(inline_->unloadPageIfPossible());
    EXPECT_TRUE(loose->isLoaded());
}

namespace {

/// The window of a site document whose page editor shows one page.
class EditorWindowController : public WindowController, public RZSiteOrganizerInterface, public RZPageControllerInterface {
public:
    static Ref<EditorWindowController> make() { return makeRef<EditorWindowController>(); }

    RZPageControllerInterface* pageController() const override { return const_cast<EditorWindowController*>(this); }
    bool hasSiteNavigationController() const override { return true; }
    RZNodeModel* firstSelectedSiteNodeInNav() const override { return page.get(); }
    void setCurrentSiteNode(RZNodeModel*) override {}
    RZNodeModel* displayedPageModel() const override { return page.get(); }
    RZNodeModel* siteNode() const override { return nullptr; }
    Ref<Array> objectsToInspect() const override { return nullptr; }
    Ref<Array> drawablesToInspect() const override { return nullptr; }
    Ref<Array> textsToInspect() const override { return nullptr; }
    bool printShowingPrintPanel(bool) override { return false; }

    Ref<RZNodeModel> page;

protected:
    ~EditorWindowController() override = default;
};

} // namespace

TEST_F(RZPageModelUnloadTest, ThePageInTheEditorIsNeitherCountedNorUnloaded)
{
    const ScopedPageLimit limit(Number::fromInt(2));
    const Ref<RZDomain> document = RZDomain::create();
    document->createUntitledDocumentDefaults();
    document->pDomainModel()->insertSite(site.get(), 0);
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABCD"));
    const Ref<EditorWindowController> window = EditorWindowController::make();
    window->page = pages[0];
    document->addWindowController(window.get());
    ASSERT_TRUE(pages[0]->isPageControllersModel());

    EXPECT_TRUE(pages[0]->pIsPageUnloadableUsingMode(0)) << "queued like any other";
    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("ACD"));
    EXPECT_EQ(queuedNames(), QStringList({"A", "C", "D"})) << "more than the limit stay queued";
    window->page = nullptr;
    document->close();
}

TEST_F(RZPageModelUnloadTest, EmptyingTheQueueKeepsThePagesLoaded)
{
    const ScopedPageLimit limit(Number::fromInt(1));
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABC"));
    RZPageModel::removeAllPagesFromQueueWithoutUnloading();
    EXPECT_TRUE(RZPageModel::unloadQueue().empty());
    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("ABC"));
}

TEST_F(RZPageModelUnloadTest, AnUpgradeConfirmedMakesEveryPageSavedAndQueued)
{
    const ScopedPageLimit limit(nullptr);
    const Ref<RZDomain> document = RZDomain::create();
    document->createUntitledDocumentDefaults();
    document->pDomainModel()->insertSite(site.get(), 0);
    PageReader oldReader;
    const Ref<LazyTestPage> old = oldReader.read(pageDocument("72006121099", true, 2));
    site->insertNode(old.get(), 0);
    old->loadedData();
    EXPECT_TRUE(old->isDirty());
    EXPECT_TRUE(queuedNames().isEmpty()) << "an old page is on the undo stack";

    RZPageModel::resetModificationCountsAfterUpgrade(document->pDomainModel());
    EXPECT_FALSE(old->isDirty());
    EXPECT_TRUE(queuedNames().isEmpty()) << "still on the undo stack for the rest of the run";
    document->close();
}

TEST(RZPageModelLoadingTest, EveryReloadReachesTheTaggedDrawablesThatAnswerIt)
{
    PageReader reader;
    const Ref<LazyTestPage> page = reader.readStoredPage(QStringLiteral("P"));
    const Ref<ReloadWatchingDrawable> title = ReloadWatchingDrawable::make();
    page->taggedOnRead = title;
    page->loadedData();
    EXPECT_EQ(title->reloads, 0) << "the first load is no reload";
    page->pUnloadData();
    page->loadedData();
    page->pUnloadData();
    page->loadedData();
    EXPECT_EQ(title->reloads, 2);
}

TEST_F(RZPageModelUnloadTest, AnUnloadThatTouchesPagesLeavesTheQueueHoldingTheLoadedOnes)
{
    const ScopedPageLimit limit(Number::fromInt(1));
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<KRAppDocument> document = KRAppDocument::create();
    model->setDocument(document.get());
    model->append(site);
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("ABC"));
    // The oldest page's unloading asks for a page the same purge has just unloaded.
    const Ref<ReloadWatchingDrawable> watcher = ReloadWatchingDrawable::make();
    pages[1]->drawableStorage()->addDrawable(watcher.get(), 1, nullptr);
    const Ref<LazyTestPage> first = pages[0];
    watcher->onRemove = [first] { first->stylesheet(); };
    pages[0]->stylesheet();
    pages[2]->stylesheet();
    ASSERT_EQ(queuedNames(), QStringList({"B", "A", "C"}));

    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("AC"));
    EXPECT_EQ(queuedNames(), QStringList({"C", "A"})) << "the queue holds exactly the loaded pages, once each";
    EXPECT_TRUE(RZPageModel::isPurgePending()) << "the page read again asks for another purge";
    RZPageModel::purgeQueueOfExcessUnloadablePages();
    EXPECT_EQ(loadedNames(pages), QStringLiteral("A"));
}

TEST_F(RZPageModelUnloadTest, APageReadAgainAfterItsUnloadIsQueuedAgain)
{
    const ScopedPageLimit limit(Number::fromInt(1));
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<KRAppDocument> document = KRAppDocument::create();
    model->setDocument(document.get());
    model->append(site);
    const std::vector<Ref<LazyTestPage>> pages = touchPages(QStringLiteral("AB"));
    // Leaving the document, the page's drawables may ask for its contents one last time.
    const Ref<ReloadWatchingDrawable> watcher = ReloadWatchingDrawable::make();
    pages[0]->drawableStorage()->addDrawable(watcher.get(), 1, nullptr);
    const LazyTestPage* unloading = pages[0].get();
    watcher->onRemove = [unloading] { unloading->stylesheet(); };
    pages[1]->stylesheet();

    RZPageModel::purgeQueueOfExcessUnloadablePages();
    ASSERT_FALSE(pages[0]->isLoaded());
    EXPECT_EQ(queuedNames(), QStringList({"B"}));
    pages[0]->stylesheet();
    EXPECT_EQ(queuedNames(), QStringList({"B", "A"})) << "read again, it can be unloaded again";
}

TEST(RZPageModelLoadingTest, TheFirstArrivalInADocumentCompletesALoadedPageQuietly)
{
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<KRAppDocument> document = KRAppDocument::create();
    model->setDocument(document.get());
    PageReader reader;
    const Ref<LazyTestPage> loaded = reader.read(pageDocument("92008102400", false));
    const Ref<LazyTestPage> stored = reader.readStoredPage(QStringLiteral("Stored"));
    ASSERT_TRUE(loaded->isLoaded());
    ASSERT_FALSE(stored->isLoaded());
    loaded->steps.clear();

    for (const Ref<LazyTestPage>& page : {loaded, stored}) {
        page->willBeAddedToDocument(document.get(), nullptr);
        page->wasAddedToDocument(document.get(), nullptr);
    }
    EXPECT_EQ(loaded->steps, QStringList({"late quietly"})) << "without raising on a missing host";
    EXPECT_TRUE(stored->steps.isEmpty()) << "an unloaded page waits for its first use";
    EXPECT_FALSE(stored->isLoaded());

    loaded->wasAddedToDocument(document.get(), nullptr);
    EXPECT_EQ(loaded->steps, QStringList({"late quietly"})) << "late initialization runs once per load";
}
