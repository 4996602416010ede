#include "RZDomain.h"

#include "RZCommentServiceInterface.h"
#include "RZDocumentController.h"
#include "RZDomainModel.h"
#include "RZDomainStateInterface.h"
#include "RZPageControllerInterface.h"
#include "RZPageModel.h"
#include "RZNodeTestSupport.h"
#include "RZPublishControllerInterface.h"
#include "RZStringCommentSubjectAdditions.h"
#include "RZSiteModel.h"
#include "RZSiteOrganizerInterface.h"
#include "RZUndoManager.h"

#include "KRAppNonCancelableProgressPanelController.h"
#include "KRAppProgressPanelController.h"

#include "Array.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "Document.h"
#include "DocumentController.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Presenter.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>

#include "ScopedEnvironmentVariable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// The program's user data in a folder of the test's own, the document-path default unset, and
/// the program's document controller (it names the site document's types).
class RZDomainFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        m_previousController = Ref<DocumentController>::retain(&DocumentController::shared());
        DocumentController::setShared(RZDocumentController::create());
        UserDefaults::standard().removeObjectForKey(TolvaneDefaultsDocumentPath);
        UserDefaults::standard().removeObjectForKey(RZDesignerMode);
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(TolvaneDefaultsDocumentPath);
        UserDefaults::standard().removeObjectForKey(RZDesignerMode);
        DocumentController::setShared(m_previousController);
    }

    QString supportFile() const { return m_home.filePath(QStringLiteral("data/Tolvane/Domain.sites2")); }
    QString makeFile(const QString& name) const
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QString storedPath() const { return UserDefaults::standard().stringForKey(TolvaneDefaultsDocumentPath); }

    QTemporaryDir m_home;

private:
    testsupport::ScopedEnvironmentVariable m_dataHome { "XDG_DATA_HOME" };
    Ref<DocumentController> m_previousController;
};

} // namespace

TEST_F(RZDomainFileTest, WithoutADefaultTheFileLivesInTheProgramsDataFolderWhichIsCreated)
{
    EXPECT_EQ(RZDomain::domainFilename(), QStringLiteral("Domain.sites2"));
    EXPECT_EQ(RZDomain::singleDocumentFilename(true), supportFile());
    EXPECT_TRUE(QFileInfo(supportFile()).dir().exists());
    EXPECT_EQ(RZDomain::singleDocumentFilename1x(), m_home.filePath(QStringLiteral("data/Tolvane/Domain.sites")));
    EXPECT_EQ(RZDomain::nativeFileStationeryExtension(), QStringLiteral("webtemplate"));
}

TEST_F(RZDomainFileTest, ADefaultNamingAnExistingFileIsTheAnswer)
{
    const QString file = makeFile(QStringLiteral("Mine.sites2"));
    RZDomain::setNewDefaultLocationWithFile(file);
    EXPECT_EQ(storedPath(), file);
    EXPECT_EQ(RZDomain::singleDocumentFilename(true), file);
}

TEST_F(RZDomainFileTest, ADefaultNamingADeletedFileFallsBackOrAsksTheUser)
{
    const QString gone = m_home.filePath(QStringLiteral("Gone.sites2"));
    UserDefaults::standard().setString(gone, TolvaneDefaultsDocumentPath);

    // Without asking, the data folder's file is answered and the default stays.
    EXPECT_EQ(RZDomain::singleDocumentFilename(false), supportFile());
    EXPECT_EQ(storedPath(), gone);

    // Asking: the default goes, and "Create Domain…" in a chosen folder stores the new path at
    // once, before the file exists.
    ScriptedPresenter presenter;
    presenter.chooseButtonNext(2);
    const QString folder = m_home.filePath(QStringLiteral("new"));
    QDir().mkpath(folder);
    presenter.chooseFilesNext({folder});
    const QString created = QDir(folder).filePath(QStringLiteral("Domain.sites2"));
    EXPECT_EQ(RZDomain::singleDocumentFilename(true), created);
    EXPECT_EQ(storedPath(), created);
    EXPECT_FALSE(QFileInfo::exists(created));
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, QStringLiteral("Choose an Tolvane Domain file."));
    EXPECT_EQ(presenter.shownAlerts()[0].buttons,
        QStringList({QStringLiteral("Choose Domain\u2026"), QStringLiteral("Quit"), QStringLiteral("Create Domain\u2026")}));
}

TEST_F(RZDomainFileTest, ChoosingAnExistingFileStoresItAndACancelledPanelAsksAgain)
{
    const QString file = makeFile(QStringLiteral("Chosen.sites2"));
    ScriptedPresenter presenter;
    presenter.chooseButtonNext(0);
    presenter.chooseFilesNext({});
    presenter.chooseButtonNext(0);
    presenter.chooseFilesNext({file});
    EXPECT_EQ(RZDomain::pChooseOrCreateNewDomainFile(), file);
    EXPECT_EQ(storedPath(), file);
    EXPECT_EQ(presenter.shownAlerts().size(), 2u);
}

TEST_F(RZDomainFileTest, DesignerModeForgetsTheDefaultEveryTime)
{
    const QString file = makeFile(QStringLiteral("Mine.sites2"));
    RZDomain::setNewDefaultLocationWithFile(file);
    UserDefaults::standard().setBool(true, RZDesignerMode);
    EXPECT_EQ(RZDomain::singleDocumentFilename(true), supportFile());
    EXPECT_TRUE(storedPath().isEmpty());
}

TEST_F(RZDomainFileTest, ANewDefaultLocationMustNameAnExistingFile)
{
    RZDomain::setNewDefaultLocationWithFile(m_home.filePath(QStringLiteral("missing.sites2")));
    RZDomain::setNewDefaultLocationWithFile(QString());
    EXPECT_TRUE(storedPath().isEmpty());
}

// The document and its window

namespace {

/// A window controller standing in for the document window: its sidebar selects a node, and its
/// page controller shows that node when it is a page (here: whatever node is current).
class DomainTestWindowController : public WindowController, public RZSiteOrganizerInterface, public RZPageControllerInterface {
public:
    static Ref<DomainTestWindowController> make() { return makeRef<DomainTestWindowController>(); }

    RZPageControllerInterface* pageController() const override { return const_cast<DomainTestWindowController*>(this); }
    bool hasSiteNavigationController() const override { return navigation; }
    RZNodeModel* firstSelectedSiteNodeInNav() const override { return current.get(); }
    void setCurrentSiteNode(RZNodeModel* node) override { current = Ref<RZNodeModel>::retain(node); }

    RZNodeModel* displayedPageModel() const override { return current.get(); }
    RZNodeModel* siteNode() const override { return current ? current->siteNode() : nullptr; }
    Ref<Array> objectsToInspect() const override { return nullptr; }
    Ref<Array> drawablesToInspect() const override { return nullptr; }
    Ref<Array> textsToInspect() const override { return Array::make(); }
    bool printShowingPrintPanel(bool) override { return false; }

    Ref<RZNodeModel> current;
    bool navigation = true;

protected:
    ~DomainTestWindowController() override = default;
};

/// A site document with two sites ("A" and "B"), shown in a test window whose undo groups the
/// tests open themselves.
class RZDomainEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = RZDomain::create();
        document->createUntitledDocumentDefaults();
        undo().setGroupsByEvent(false);
        window = DomainTestWindowController::make();
        document->addWindowController(window.get());
        a = RZSiteModel::createWithName(QStringLiteral("A"));
        b = RZSiteModel::createWithName(QStringLiteral("B"));
        model().insertSite(a.get(), 0);
        model().insertSite(b.get(), 1);
    }
    void TearDown() override
    {
        document->close();
    }

    RZDomainModel& model() const { return *document->pDomainModel(); }
    RZUndoManager& undo() const { return *document->undoManager(); }
    /// One undoable change of the node, in a group of its own.
    void change(RZNodeModel& node, const QString& name)
    {
        undo().beginUndoGrouping();
        node.setName(name, &undo());
        undo().endUndoGrouping();
    }

    /// Puts the page into the site. A page that joins the document makes its missing tagged
    /// drawables, and the photo grid among them asks for default styles the page's stylesheet does
    /// not make yet: that report goes to the log, as in the program.
    static void insertPage(RZSiteModel& site, Ref<RZPageModel> page, std::uint32_t index)
    {
        testsupport::AssertionsAsInProgram assertions;
        site.insertNode(page.get(), index);
    }

    Ref<RZDomain> document;
    Ref<DomainTestWindowController> window;
    Ref<RZSiteModel> a;
    Ref<RZSiteModel> b;
};

} // namespace

TEST_F(RZDomainEditTest, AChangeRaisesTheCurrentNodesEditVersionUndoPutsItBackAndRedoRaisesItAgain)
{
    window->current = a;
    a->setEditVersion(7);
    change(*a, QStringLiteral("A2"));
    EXPECT_EQ(a->editVersion(), 8u);
    EXPECT_TRUE(document->isDocumentEdited());

    undo().undo();
    EXPECT_EQ(a->name(), QStringLiteral("A"));
    EXPECT_EQ(a->editVersion(), 7u);
    EXPECT_FALSE(document->isDocumentEdited());

    undo().redo();
    EXPECT_EQ(a->name(), QStringLiteral("A2"));
    EXPECT_EQ(a->editVersion(), 8u);
    EXPECT_TRUE(document->isDocumentEdited());

    // The redone step is one step still: undoing it takes name and version back together.
    undo().undo();
    EXPECT_EQ(a->name(), QStringLiteral("A"));
    EXPECT_EQ(a->editVersion(), 7u);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(RZDomainEditTest, NestedGroupsCreditTheNodeCurrentWhenTheOutermostGroupOpened)
{
    window->current = a;
    const std::uint32_t aBefore = a->editVersion();
    const std::uint32_t bBefore = b->editVersion();
    undo().beginUndoGrouping();
    undo().beginUndoGrouping();
    b->setName(QStringLiteral("B2"), &undo());
    document->setSelectedSiteNode(b.get());
    undo().endUndoGrouping();
    EXPECT_EQ(a->editVersion(), aBefore) << "an inner group counts nothing";
    EXPECT_EQ(document->preUndoGroupSelectedNode(), a.get());
    undo().endUndoGrouping();
    EXPECT_EQ(a->editVersion(), aBefore + 1);
    EXPECT_EQ(b->editVersion(), bBefore);
    EXPECT_EQ(document->preUndoGroupSelectedNode(), nullptr);
}

TEST_F(RZDomainEditTest, AStepThatRaisedItsOwnVersionsRaisesNoOtherAndClearsTheFlag)
{
    window->current = a;
    const std::uint32_t before = a->editVersion();
    undo().beginUndoGrouping();
    b->setName(QStringLiteral("B2"), &undo());
    document->setEditVersionsWereUpdated();
    undo().endUndoGrouping();
    EXPECT_EQ(a->editVersion(), before);
    EXPECT_FALSE(document->editVersionsWereUpdated());

    change(*b, QStringLiteral("B3"));
    EXPECT_EQ(a->editVersion(), before + 1);
}

TEST_F(RZDomainEditTest, WithoutACurrentNodeAChangeRaisesNothing)
{
    const std::uint32_t before = a->editVersion();
    change(*a, QStringLiteral("A2"));
    EXPECT_EQ(a->editVersion(), before);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(RZDomainEditTest, APublishRunCountsAsEditedWithoutAChange)
{
    EXPECT_FALSE(document->isDocumentEdited());
    document->setPublishInProgress(true);
    EXPECT_TRUE(document->isDocumentEdited());
    const Document& asAnyDocument = *document;
    EXPECT_TRUE(asAnyDocument.isDocumentEdited()) << "the frame and the windows ask the same";
    document->setPublishInProgress(false);
}

TEST_F(RZDomainEditTest, HasNoPagesUntilThereAreTwoSitesOrASiteWithChildren)
{
    EXPECT_FALSE(document->hasNoPages()) << "two empty sites";
    undo().beginUndoGrouping();
    model().removeSiteAtIndex(1);
    EXPECT_TRUE(document->hasNoPages()) << "one empty site";
    insertPage(*a, RZPageModel::createWithName(QStringLiteral("child")), 0);
    EXPECT_FALSE(document->hasNoPages()) << "one site with a child";
    model().removeSiteAtIndex(0);
    EXPECT_TRUE(document->hasNoPages()) << "no site";
    undo().endUndoGrouping();
}

TEST_F(RZDomainEditTest, TheWindowsSelectionGivesTheCurrentSiteAndInspection)
{
    window->current = b;
    EXPECT_EQ(document->currentSiteModel(), b.get());
    EXPECT_EQ(document->pCurrentSiteNode(), b.get());
    ASSERT_NE(document->drawablesToInspect(), nullptr) << "a null answer becomes an empty array";
    EXPECT_TRUE(document->drawablesToInspect()->isEmpty());
    document->setInspectorState(String::make(QStringLiteral("state")), QStringLiteral("key"));
    ASSERT_NE(document->inspectorStateForKey(QStringLiteral("key")), nullptr);
    document->setInspectorState(nullptr, QStringLiteral("key"));
    EXPECT_EQ(document->inspectorStateForKey(QStringLiteral("key")), nullptr);
}

TEST_F(RZDomainEditTest, APageIsDisplayedBySelectingItOnceTheWindowHasItsNavigation)
{
    Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    insertPage(*a, page, 0);
    document->setDisplayedPageModel(page.get());
    EXPECT_EQ(window->current, page.get());
    EXPECT_EQ(document->displayedPageModel(), page.get());

    window->navigation = false;
    EXPECT_THROW(document->setDisplayedPageModel(b.get()), Exception) << "a window without its navigation yet";
}

TEST(RZDomainTest, ANewModelLeavesTheOldDocumentAndJoinsThisOne)
{
    Ref<RZDomain> document = RZDomain::create();
    EXPECT_EQ(RZDomain::currentDocument(), document.get());
    int changes = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZDomainDocumentDomainModelDidChangeNotification, document.get(), [&changes](Notification&) { ++changes; });
    document->createUntitledDocumentDefaults();
    Ref<RZDomainModel> first = Ref<RZDomainModel>::retain(document->pDomainModel());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QStringLiteral("Untitled"));
    EXPECT_EQ(first->domain(), document.get());
    EXPECT_EQ(first->undoManager(), document->undoManager());
    EXPECT_FALSE(document->undoManager()->canUndo()) << "the defaults are made without undo";

    Ref<RZDomainModel> second = RZDomainModel::defaultModel();
    document->pSetDomainModel(second);
    EXPECT_EQ(first->domain(), nullptr);
    EXPECT_EQ(second->domain(), document.get());
    EXPECT_EQ(changes, 2);

    document->close();
    EXPECT_EQ(second->domain(), nullptr);
    EXPECT_EQ(document->pDomainModel(), nullptr);
    EXPECT_EQ(RZDomain::currentDocument(), nullptr);
}

TEST(RZDomainTest, TheDocumentWindowComesFromItsRegisteredMaker)
{
    Ref<RZDomain> plain = RZDomain::create();
    plain->makeWindowControllers();
    ASSERT_EQ(plain->windowControllers().size(), 1u);
    EXPECT_EQ(plain->domainWindowController(), nullptr) << "the frame's window has no sidebar";
    plain->close();

    Ref<DomainTestWindowController> made = DomainTestWindowController::make();
    RZDocument::setServiceMaker(QStringLiteral("RZDomainWindowController"),
        [&made](RZDocument&) { return Ref<Object>(made); });
    Ref<RZDomain> document = RZDomain::create();
    document->makeWindowControllers();
    RZDocument::setServiceMaker(QStringLiteral("RZDomainWindowController"), {});
    ASSERT_EQ(document->windowControllers().size(), 1u);
    EXPECT_EQ(document->domainWindowController(), static_cast<RZSiteOrganizerInterface*>(made.get()));
    EXPECT_EQ(document->documentWindowController(), made.get());
    document->close();
}

TEST(RZDomainTest, AServiceWithoutAMakerIsAbsentAndOneWithAMakerIsMadeForTheDocument)
{
    Ref<RZDomain> without = RZDomain::create();
    EXPECT_EQ(without->commentService(), nullptr);
    EXPECT_EQ(without->rzPublishController(), nullptr);
    without->close();

    RZDocument* madeFor = nullptr;
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"), [&madeFor](RZDocument& document) {
        madeFor = &document;
        return Ref<Object>(String::make(QStringLiteral("service")));
    });
    Ref<RZDomain> with = RZDomain::create();
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"), {});
    EXPECT_NE(with->commentService(), nullptr);
    EXPECT_EQ(madeFor, with.get());
    with->close();
}

TEST_F(RZDomainEditTest, NewNodeNamesAvoidTheParentsChildren)
{
    insertPage(*a, RZPageModel::createWithName(QStringLiteral("Blog")), 0);
    insertPage(*a, RZPageModel::createWithName(QStringLiteral("Blog 2")), 1);
    EXPECT_EQ(RZDomain::uniqueNameForNodeWithParentNode(a.get(), QStringLiteral("Blog"), false), QStringLiteral("Blog 3"));
    EXPECT_EQ(RZDomain::uniqueNameForNodeWithParentNode(b.get(), QStringLiteral("Blog"), false), QStringLiteral("Blog"));
    EXPECT_EQ(RZDomain::uniqueNameForNodeWithParentNode(b.get(), QStringLiteral("Blog"), true), QStringLiteral("Blog 1"));
}

TEST(RZDomainTest, RemovingAllActionsIsAnnounced)
{
    Ref<RZUndoManager> manager = RZUndoManager::make();
    int told = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZUndoManagerDidRemoveAllActionsNotification, manager.get(), [&told](Notification&) { ++told; });
    manager->removeAllActions();
    EXPECT_EQ(told, 1);
}

// Closing

namespace {

/// Asks the document whether it may close and answers what it said (-1 while it has not said).
int askDomainToClose(RZDomain& document)
{
    int answer = -1;
    document.canCloseDocument([&answer](bool shouldClose) { answer = shouldClose ? 1 : 0; });
    return answer;
}

} // namespace

TEST_F(RZDomainEditTest, AnUneditedDocumentClosesWithoutAsking)
{
    ScriptedPresenter presenter;
    EXPECT_EQ(askDomainToClose(*document), 1);
    EXPECT_TRUE(presenter.shownAlerts().empty());
}

TEST_F(RZDomainEditTest, ClosingAnEditedDocumentAsksToSaveAndCancelKeepsItOpen)
{
    change(*a, QStringLiteral("A2"));
    const struct {
        const char* label;
        int button;
        int answer;
    } cases[] = {{"Don't Save", 1, 1}, {"Cancel", 2, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ScriptedPresenter presenter;
        presenter.chooseButtonNext(row.button);
        EXPECT_EQ(askDomainToClose(*document), row.answer);
        ASSERT_EQ(presenter.shownAlerts().size(), 1u);
        EXPECT_EQ(presenter.shownAlerts()[0].messageText, QStringLiteral("Do you want to save the changes you made?"));
    }
}

TEST_F(RZDomainEditTest, ASaveThatFailsKeepsTheDocumentOpen)
{
    change(*a, QStringLiteral("A2"));
    ScriptedPresenter presenter;
    presenter.chooseButtonNext(0);
    // The error of the failed save is presented too.
    presenter.chooseButtonNext(0);
    EXPECT_EQ(askDomainToClose(*document), 0);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(RZDomainEditTest, WhileAPublishRunsTheUserIsAskedFirstAndOnlyRealChangesAskToSave)
{
    document->setPublishInProgress(true);
    {
        ScriptedPresenter presenter;
        presenter.chooseButtonNext(0);
        EXPECT_EQ(askDomainToClose(*document), 0) << "Don't Quit";
        ASSERT_EQ(presenter.shownAlerts().size(), 1u);
        EXPECT_EQ(presenter.shownAlerts()[0].buttons, QStringList({QStringLiteral("Don\u2019t Quit"), QStringLiteral("Quit")}));
    }
    {
        ScriptedPresenter presenter;
        presenter.chooseButtonNext(1);
        EXPECT_EQ(askDomainToClose(*document), 1) << "Quit, and nothing to save although the publish counts as edited";
        EXPECT_EQ(presenter.shownAlerts().size(), 1u);
    }
    change(*a, QStringLiteral("A2"));
    {
        ScriptedPresenter presenter;
        presenter.chooseButtonNext(1);
        presenter.chooseButtonNext(2);
        EXPECT_EQ(askDomainToClose(*document), 0) << "Quit, then Cancel at the save alert";
        EXPECT_EQ(presenter.shownAlerts().size(), 2u);
    }
    document->setPublishInProgress(false);
}

TEST_F(RZDomainEditTest, UnreadCommentsAreCountedOnSitesThatTakeComments)
{
    undo().disableUndoRegistration();
    b->setPublishType(1);
    undo().enableUndoRegistration();
    const struct {
        RZSiteModel* site;
        std::uint32_t unread;
    } pages[] = {{a.get(), 2}, {a.get(), 3}, {b.get(), 4}};
    for (const auto& row : pages) {
        Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->setUnreadCommentCount(row.unread);
        insertPage(*row.site, page, row.site->countOfNodes());
    }
    ASSERT_TRUE(a->commentsSupported());
    EXPECT_FALSE(b->commentsSupported());
    EXPECT_EQ(document->unreadCommentCount(), 5u);

    int told = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZDomainUnreadCommentCountChangedNotification, document.get(), [&told](Notification&) { ++told; });
    document->unreadCommentCountChanged();
    EXPECT_EQ(told, 1);
}

// Publishing

namespace {

/// A publish controller standing in for the publishing side: it keeps what it was asked to
/// publish and how the progress panel stood while it ran, and raises when told to.
class FakePublishController : public Object, public RZPublishControllerInterface {
public:
    void beginPublishIncremental(bool incrementalRun, Array* selected, Array* deleting, RZPublishDelegate* runDelegate) override
    {
        ++runs;
        incremental = incrementalRun;
        selectedSites = Ref<Array>::retain(selected);
        deletingSites = Ref<Array>::retain(deleting);
        delegate = runDelegate;
        RZDocumentController* controller = RZDocumentController::sharedRZDocumentController();
        KRAppProgressPanelController& panel = controller->appropriateProgressPanelInstance();
        cancelableWhileRunning = controller->progressPanelShouldBeCancelable();
        panelHadCancelButton = &panel == &KRAppProgressPanelController::instance();
        panelShowing = panel.isShowing();
        panelSheetParent = panel.window() ? panel.window()->sheetParent() : nullptr;
        panelTitle = panel.windowTitle();
        if (raise)
            raiseException(QStringLiteral("FakePublishException"), QStringLiteral("the mapping failed"));
    }

    int runs = 0;
    bool incremental = false;
    Ref<Array> selectedSites;
    Ref<Array> deletingSites;
    RZPublishDelegate* delegate = nullptr;
    bool cancelableWhileRunning = false;
    bool panelHadCancelButton = false;
    bool panelShowing = false;
    Window* panelSheetParent = nullptr;
    QString panelTitle;
    bool raise = false;

protected:
    ~FakePublishController() override = default;
};

/// The edit fixture with the program's document controller, a real window for the document and a
/// fake publish controller registered for the documents made meanwhile.
class RZDomainPublishTest : public RZDomainEditTest {
protected:
    void SetUp() override
    {
        m_previousController = Ref<DocumentController>::retain(&DocumentController::shared());
        DocumentController::setShared(RZDocumentController::create());
        RZDocument::setServiceMaker(QStringLiteral("RZPublishController"), [this](RZDocument&) {
            ++made;
            return Ref<Object>(publisher);
        });
        RZDomainEditTest::SetUp();
        documentWindow = Window::create(Rect::makeXYWH(0, 0, 400, 300), WindowStyle::Titled);
        window->setWindow(documentWindow.get());
    }
    void TearDown() override
    {
        RZDomainEditTest::TearDown();
        RZDocument::setServiceMaker(QStringLiteral("RZPublishController"), {});
        DocumentController::setShared(m_previousController);
    }
    RZDocumentController& controller() const { return *RZDocumentController::sharedRZDocumentController(); }
    static Ref<MutableDictionary> settings(Ref<Object> incremental, Ref<Object> selected)
    {
        Ref<MutableDictionary> settings = MutableDictionary::make();
        if (incremental)
            settings->setObject(std::move(incremental), RZPublishOperationIncrementalKey);
        if (selected)
            settings->setObject(std::move(selected), RZPublishOperationSelectedSitesKey);
        return settings;
    }

    Ref<FakePublishController> publisher = makeRef<FakePublishController>();
    Ref<Window> documentWindow;
    int made = 0;

private:
    Ref<DocumentController> m_previousController;
};

} // namespace

TEST_F(RZDomainPublishTest, PublishRunsTheSelectedSitesUnderACancelableSheetOnTheDocumentWindow)
{
    document->setPublishOperationSettings(settings(Number::fromBool(true), Array::make({Ref<Object>(b)})));
    document->publish();

    ASSERT_EQ(publisher->runs, 1);
    EXPECT_TRUE(publisher->incremental);
    ASSERT_NE(publisher->selectedSites, nullptr);
    ASSERT_EQ(publisher->selectedSites->count(), 1u);
    EXPECT_EQ(publisher->selectedSites->objectAtIndex(0), b.get());
    EXPECT_EQ(publisher->deletingSites, nullptr) << "no site is deleted";
    EXPECT_EQ(publisher->delegate, static_cast<RZPublishDelegate*>(document.get()));

    EXPECT_TRUE(publisher->cancelableWhileRunning);
    EXPECT_TRUE(publisher->panelHadCancelButton);
    EXPECT_TRUE(publisher->panelShowing) << "no delay";
    EXPECT_EQ(publisher->panelSheetParent, documentWindow.get());
    EXPECT_TRUE(publisher->panelTitle.isEmpty());

    EXPECT_FALSE(KRAppProgressPanelController::instance().isShowing());
    EXPECT_FALSE(controller().progressPanelShouldBeCancelable());
    EXPECT_EQ(&controller().appropriateProgressPanelInstance(),
        static_cast<KRAppProgressPanelController*>(&KRAppNonCancelableProgressPanelController::instance()));
    EXPECT_EQ(documentWindow->attachedSheet(), nullptr);

    document->publish();
    EXPECT_EQ(publisher->runs, 2);
    EXPECT_EQ(made, 1) << "the publish controller is made once and kept";
}

TEST_F(RZDomainPublishTest, OnlyABooleanYesMakesTheRunIncremental)
{
    const struct {
        const char* label;
        Ref<MutableDictionary> settings;
        bool incremental;
    } cases[] = {
        {"no settings", nullptr, false},
        {"empty settings", settings(nullptr, nullptr), false},
        {"NO", settings(Number::fromBool(false), nullptr), false},
        {"YES", settings(Number::fromBool(true), nullptr), true},
        {"a string", settings(String::make(QStringLiteral("YES")), nullptr), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        publisher->incremental = !row.incremental;
        document->setPublishOperationSettings(row.settings);
        document->publish();
        EXPECT_EQ(publisher->incremental, row.incremental);
        EXPECT_EQ(publisher->selectedSites, nullptr);
    }
}

TEST_F(RZDomainPublishTest, AStartThatRaisesStillEndsThePanelAndTheErrorReachesTheCaller)
{
    publisher->raise = true;
    EXPECT_THROW(document->publish(), Exception);
    EXPECT_TRUE(publisher->panelShowing);
    EXPECT_FALSE(KRAppProgressPanelController::instance().isShowing());
    EXPECT_FALSE(controller().progressPanelShouldBeCancelable());
    EXPECT_EQ(documentWindow->attachedSheet(), nullptr);
}

TEST_F(RZDomainPublishTest, WithoutAPublishControllerNothingRunsAndNoPanelShows)
{
    RZDocument::setServiceMaker(QStringLiteral("RZPublishController"), {});
    Ref<RZDomain> other = RZDomain::create();
    other->addWindowController(WindowController::create(documentWindow.get()).get());
    other->publish();
    EXPECT_EQ(publisher->runs, 0);
    EXPECT_EQ(documentWindow->attachedSheet(), nullptr);
    EXPECT_FALSE(controller().progressPanelShouldBeCancelable());
    other->close();
}

TEST(RZDomainTest, TheSpellTagIsTakenOnFirstUseAndKeptApartFromOtherDocuments)
{
    Ref<RZDomain> first = RZDomain::create();
    Ref<RZDomain> second = RZDomain::create();
    const int tag = first->spellDocumentTag();
    EXPECT_NE(tag, 0);
    EXPECT_EQ(first->spellDocumentTag(), tag);
    EXPECT_NE(second->spellDocumentTag(), tag);
    EXPECT_NE(second->spellDocumentTag(), 0);
    second->close();
    first->close();
}

// Comments routed to their pages

namespace {

/// A page that keeps what the comment service's calls told it.
class CommentTestPage : public RZPageModel {
public:
    explicit CommentTestPage(const QString& name) : RZPageModel(name) {}

    std::uint32_t commentCountForSubject(const QString& subject) const override { return counts.value(subject); }
    void commentPreviewsDownloadStarted() override { events << QStringLiteral("started"); }
    void commentPreviewsDownloadUpdateProgress(double percent) override
    {
        events << QStringLiteral("progress %1").arg(percent);
    }
    void commentPreviewsDownloadCompleted() override { events << QStringLiteral("completed"); }
    void startAttachmentPreviewDownloads() override { events << QStringLiteral("attachments"); }
    void addComments(const Array& comments, const QString& subject, bool unread) override
    {
        events << QStringLiteral("%1 comments for %2%3").arg(comments.count()).arg(subject, unread ? QStringLiteral(", unread") : QString());
    }

    QHash<QString, std::uint32_t> counts;
    QStringList events;

protected:
    ~CommentTestPage() override = default;
};

} // namespace

TEST_F(RZDomainEditTest, CommentCallsReachTheSubjectsPageAndOnlyAPage)
{
    Ref<CommentTestPage> page = makeRef<CommentTestPage>(QStringLiteral("Page"));
    b->insertNode(page.get(), 0);
    const QString photo = stringByMakingCSIDFromPageGUID(page->GUID(), QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    page->counts.insert(page->GUID(), 3);
    page->counts.insert(photo, 2);

    EXPECT_EQ(model().pageForPageGUID(page->GUID()), page.get());
    EXPECT_EQ(model().pageForPageGUID(a->GUID()), a.get()) << "any node of the tree is found";
    const struct {
        const char* label;
        QString subject;
        std::uint32_t count;
    } cases[] = {
        {"the page", page->GUID(), 3},
        {"a photo of the page", photo, 2},
        {"a site, which is no page", a->GUID(), 0},
        {"no node", QStringLiteral("00000000-0000-0000-0000-000000000000"), 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(document->commentCountForSubject(row.subject), row.count);
    }

    document->previewDownloadStartedForSubject(photo);
    document->previewDownloadProgress(40, photo);
    document->previewDownloadCompleteForSubject(page->GUID());
    document->previewDownloadStartedForSubject(a->GUID());
    EXPECT_EQ(page->events, QStringList({QStringLiteral("started"), QStringLiteral("progress 40"), QStringLiteral("completed")}));
}

TEST_F(RZDomainEditTest, AfterACheckForCommentsOnlyBlogEntriesFetchTheirAttachmentPreviews)
{
    Ref<nodetest::TestNode> blog = nodetest::TestNode::blog(QStringLiteral("Blog"));
    Ref<CommentTestPage> entry = makeRef<CommentTestPage>(QStringLiteral("Entry"));
    Ref<CommentTestPage> plain = makeRef<CommentTestPage>(QStringLiteral("Plain"));
    blog->addEntry(entry);
    a->insertNode(blog.get(), 0);
    a->insertNode(plain.get(), 1);

    int told = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZDomainCommentServiceDidCheckForCommentsNotification, document.get(), [&](Notification&) {
            ++told;
            EXPECT_TRUE(entry->events.isEmpty()) << "observers hear of the check first";
        });
    document->didCheckForComments();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(entry->events, QStringList({QStringLiteral("attachments")}));
    EXPECT_TRUE(plain->events.isEmpty());
}

namespace {

/// A comment service and domain state that record, in one list shared with the test, what the
/// document asked of them.
class FakeCommentService : public Object, public RZCommentServiceInterface {
public:
    explicit FakeCommentService(QStringList& calls) : m_calls(calls) {}

    void commitCommentDeletes() override { m_calls << QStringLiteral("commitCommentDeletes"); }
    void startCheckForComments() override { m_calls << QStringLiteral("startCheckForComments"); }
    void cancelCheckForComments() override { m_calls << QStringLiteral("cancelCheckForComments"); }
    void startCheckForDotKestrelAlbums() override { m_calls << QStringLiteral("startCheckForDotKestrelAlbums"); }
    bool isCommentCheckInProgress() const override { return false; }
    Ref<Array> newCommentsForSubject(const QString& subject) override { return comments.value(subject); }

    QHash<QString, Ref<Array>> comments;

protected:
    ~FakeCommentService() override = default;

private:
    QStringList& m_calls;
};

class FakeDomainState : public Object, public RZDomainStateInterface {
public:
    FakeDomainState(QStringList& calls, RZDomain& document) : m_calls(calls), m_document(document) {}

    void writeState() override
    {
        m_calls << (m_document.pDomainModel() ? QStringLiteral("writeState with the model") : QStringLiteral("writeState"));
    }

protected:
    ~FakeDomainState() override = default;

private:
    QStringList& m_calls;
    RZDomain& m_document;
};

} // namespace

TEST(RZDomainTest, TheCommentServiceSendsLeftDeletesAtOnceAndStopsCheckingAndTheStateIsWrittenOnClose)
{
    QStringList calls;
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"),
        [&calls](RZDocument&) { return Ref<Object>(makeRef<FakeCommentService>(calls)); });
    RZDocument::setServiceMaker(QStringLiteral("RZDomainState"), [&calls](RZDocument& document) {
        return Ref<Object>(makeRef<FakeDomainState>(calls, static_cast<RZDomain&>(document)));
    });
    Ref<RZDomain> document = RZDomain::create();
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"), {});
    RZDocument::setServiceMaker(QStringLiteral("RZDomainState"), {});
    EXPECT_EQ(calls, QStringList({QStringLiteral("commitCommentDeletes")}));

    document->createUntitledDocumentDefaults();
    calls.clear();
    document->close();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringLiteral("writeState with the model")) << "the state is written first";
    EXPECT_EQ(calls[1], QStringLiteral("cancelCheckForComments"));
}

TEST_F(RZDomainEditTest, NewCommentsGoFromTheServiceToTheSubjectsPageAsUnread)
{
    QStringList calls;
    Ref<FakeCommentService> service;
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"), [&](RZDocument&) {
        service = makeRef<FakeCommentService>(calls);
        return Ref<Object>(service);
    });
    Ref<RZDomain> other = RZDomain::create();
    RZDocument::setServiceMaker(QStringLiteral("RZCommentService"), {});
    other->createUntitledDocumentDefaults();
    Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
    other->pDomainModel()->insertSite(site.get(), 0);
    Ref<CommentTestPage> page = makeRef<CommentTestPage>(QStringLiteral("Entry"));
    site->insertNode(page.get(), 0);
    ASSERT_NE(service, nullptr);
    service->comments.insert(page->GUID(), Array::make({String::make(QStringLiteral("one")), String::make(QStringLiteral("two"))}));

    other->newCommentsAvailableForSubject(page->GUID());
    EXPECT_EQ(page->events, QStringList({QStringLiteral("2 comments for %1, unread").arg(page->GUID())}));

    page->events.clear();
    EXPECT_THROW(other->newCommentsAvailableForSubject(site->GUID()), Exception) << "the service has none for it";
    service->comments.insert(site->GUID(), Array::make());
    EXPECT_THROW(other->newCommentsAvailableForSubject(site->GUID()), Exception) << "a subject naming no page";
    EXPECT_TRUE(page->events.isEmpty());
    other->close();
}

TEST(RZDomainTest, ClosingRemovesTheCopiesOfFilesImportedByScriptButNothingALinkPointsTo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("photo-0.jpg"));
    testsupport::writeFile(file, "jpeg");
    const QString copiedFolder = folder.filePath(QStringLiteral("album"));
    QDir().mkpath(copiedFolder + QStringLiteral("/inner"));
    testsupport::writeFile(copiedFolder + QStringLiteral("/inner/a.png"), "png");
    const QString kept = folder.filePath(QStringLiteral("kept"));
    QDir().mkpath(kept);
    testsupport::writeFile(kept + QStringLiteral("/b.png"), "png");
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(kept, link));

    Ref<RZDomain> document = RZDomain::create();
    document->pAddTempFile(folder.filePath(QStringLiteral("earlier.jpg")), QStringLiteral("/source/photo.jpg"));
    document->pAddTempFile(file, QStringLiteral("/source/photo.jpg"));
    document->pAddTempFile(copiedFolder, QStringLiteral("/source/album"));
    document->pAddTempFile(link, QStringLiteral("/source/kept"));
    document->pAddTempFile(folder.filePath(QStringLiteral("gone.jpg")), QStringLiteral("/source/gone.jpg"));
    EXPECT_EQ(document->importedFileForSourceFile(QStringLiteral("/source/photo.jpg")), file) << "a later import replaces the entry";

    document->close();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(copiedFolder));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/b.png")));
    EXPECT_TRUE(document->importedFileForSourceFile(QStringLiteral("/source/photo.jpg")).isNull());
}

/// An inspector state that keeps the document it was given (through "setDocument:").
class RZDomainTestInspectorState : public Object {
    TV_OBJECT(RZDomainTestInspectorState)
public:
    Ref<Object> document;
    int documentChanges = 0;

protected:
    ~RZDomainTestInspectorState() override = default;
};

TV_DEFINE_CLASS(RZDomainTestInspectorState, Object)

namespace {

const bool inspectorStateMethodsRegistered = [] {
    RZDomainTestInspectorState::staticClass().addMethod(Selector("setDocument:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
        auto& state = static_cast<RZDomainTestInspectorState&>(object);
        state.document = arguments.empty() ? nullptr : arguments[0];
        ++state.documentChanges;
        return nullptr;
    });
    return true;
}();

} // namespace

TEST(RZDomainTest, OnCleanUpTheInspectorStatesThatKeepTheDocumentLetGoOfIt)
{
    ASSERT_TRUE(inspectorStateMethodsRegistered);
    Ref<RZDomain> document = RZDomain::create();
    Ref<RZDomainTestInspectorState> state = makeRef<RZDomainTestInspectorState>();
    state->document = Ref<Object>::retain(document.get());
    document->setInspectorState(state, QStringLiteral("text"));
    document->setInspectorState(String::make(QStringLiteral("plain")), QStringLiteral("other"));
    document->pDocumentCleanup();
    EXPECT_EQ(state->document, nullptr);
    EXPECT_EQ(state->documentChanges, 1);
    document->close();
}
