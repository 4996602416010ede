#include "RZDomain.h"

#include "RZApplicationDelegate.h"
#include "RZArchivingSetup.h"
#include "RZCommentServiceInterface.h"
#include "RZDocumentController.h"
#include "RZDomainModel.h"
#include "RZDomainStateInterface.h"
#include "RZNodeModel.h"
#include "RZPageControllerInterface.h"
#include "RZPasteboardController.h"
#include "RZSiteModel.h"
#include "RZSiteOrganizerInterface.h"
#include "RZTextServices.h"
#include "RZUndoManager.h"

#include "QPProgramBundle.h"

#include "KRWPController.h"
#include "KRWPUndoController.h"

#include "KREDataManager.h"

#include "KRUAssert.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUPerformanceLog.h"

#include "Alert.h"
#include "Application.h"
#include "Array.h"
#include "Bundle.h"
#include "DocumentController.h"
#include "Error.h"
#include "FileReference.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "OpenPanel.h"
#include "SpellChecker.h"
#include "String.h"
#include "UndoManager.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFileInfo>

const QString RZDomainDocumentDomainModelDidChangeNotification = QStringLiteral("RZDomainDocumentDomainModelDidChangeNotification");
const QString RZDomainCommentServiceWillCheckForCommentsNotification = QStringLiteral("RZDomainCommentServiceWillCheckForCommentsNotification");
const QString RZDomainCommentServiceDidCheckForCommentsNotification = QStringLiteral("RZDomainCommentServiceDidCheckForCommentsNotification");
const QString RZDomainUnreadCommentCountChangedNotification = QStringLiteral("RZDomainUnreadCommentCountChangedNotification");
const QString TolvaneDefaultsDocumentPath = QStringLiteral("TolvaneDefaultsDocumentPath");

TV_DEFINE_CLASS(RZDomain, RZDocument)

namespace {

// The document controller makes documents by class name.
[[maybe_unused]] const bool domainFactoryRegistered = [] {
    RZDomain::staticClass().setFactory([] { return Ref<Object>(RZDomain::create()); });
    return true;
}();

// The open site document; set at the end of init, cleared by the document's clean-up.
RZDomain* gCurrentDocument = nullptr;

QString preferredExtensionOfType(const QString& type)
{
    return DocumentController::shared().fileExtensionsFromType(type).value(0);
}

bool fileExistsAt(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString applicationSupportFolder()
{
    QString folder = KRUApplicationSupportFolderWithSuiteName(QString(), true);
    if (!folder.isEmpty())
        return folder;
    // A process whose own bundle has no name (a test runner) uses the program's name.
    const QString support = KRUPathToUserFolder(fourCharCode("asup"), true);
    const Ref<String> bundleName = objectCast<String>(QPProgramBundle()->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")));
    const QString name = bundleName ? bundleName->string() : QStringLiteral("Tolvane");
    if (support.isEmpty())
        return QString();
    folder = QDir(support).filePath(name);
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace

Ref<RZDomain> RZDomain::create()
{
    return makeRef<RZDomain>();
}

// The document file

QString RZDomain::singleDocumentFilename(bool chooseIfMissing)
{
    if (auto* delegate = dynamic_cast<RZApplicationDelegate*>(Application::existing() ? Application::existing()->delegate() : nullptr)) {
        const QString launched = delegate->filenameFromDelayedArray();
        if (!launched.isEmpty())
            return launched;
    }
    UserDefaults& defaults = UserDefaults::standard();
    if (RZDesignerModeEnabled()) {
        defaults.removeObjectForKey(TolvaneDefaultsDocumentPath);
    } else {
        const QString stored = defaults.stringForKey(TolvaneDefaultsDocumentPath);
        if (fileExistsAt(stored))
            return stored;
        if (!stored.isEmpty() && chooseIfMissing) {
            defaults.removeObjectForKey(TolvaneDefaultsDocumentPath);
            const QString chosen = pChooseOrCreateNewDomainFile();
            if (!chosen.isEmpty())
                return chosen;
        }
    }
    const QString folder = applicationSupportFolder();
    const QString name = domainFilename();
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    return QDir(folder).filePath(name);
}

QString RZDomain::singleDocumentFilename()
{
    if (RZDomain* document = currentDocument()) {
        if (!document->fileName().isEmpty())
            return document->fileName();
        if (!document->openedFilename().isEmpty())
            return document->openedFilename();
    }
    return singleDocumentFilename(false);
}

QString RZDomain::singleDocumentFilename1x()
{
    const QString path = singleDocumentFilename();
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + domainFilenameExtension1x();
}

QString RZDomain::domainFilename()
{
    const QString name = QPProgramBundle()->localizedString(QStringLiteral("Domain"), QString());
    if (name.isEmpty())
        return QString();
    if (!QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + domainFilenameExtension();
}

QString RZDomain::domainFilenameExtension()
{
    const QString filenameExtension = preferredExtensionOfType(RZSiteDocumentType);
    KRU_CPARAMETER_ASSERT(filenameExtension);
    return filenameExtension;
}

QString RZDomain::domainFilenameExtension1x()
{
    const QString filenameExtension = preferredExtensionOfType(RZFirstGenerationDocumentType);
    KRU_CPARAMETER_ASSERT(filenameExtension);
    return filenameExtension;
}

QString RZDomain::nativeFileStationeryExtension()
{
    static const QString extension = [] {
        const QString declared = preferredExtensionOfType(RZTemplateDocumentType);
        if (!declared.isEmpty())
            return declared;
        KRULog(1, "RZDomain: error: Info.plist does not specify any extensions for the native document stationery type!");
        return QStringLiteral("webtemplate");
    }();
    return extension;
}

void RZDomain::setNewDefaultLocationWithFile(const QString& path)
{
    if (fileExistsAt(path))
        UserDefaults::standard().setString(path, TolvaneDefaultsDocumentPath);
}

QString RZDomain::pChooseOrCreateNewDomainFile()
{
    for (;;) {
        Ref<Alert> alert = Alert::alertWithMessageText(QStringLiteral("Choose an Tolvane Domain file."),
            QStringLiteral("Choose Domain\u2026"), QStringLiteral("Quit"), QStringLiteral("Create Domain\u2026"),
            QStringLiteral("Tolvane needs a Domain file to continue. Choose an existing file or create a new one."));
        const int answer = alert->runModal();
        if (answer == AlertReturn::Default) {
            const QString chosen = pChooseExistingDomainFileLocation();
            setNewDefaultLocationWithFile(chosen);
            if (!chosen.isEmpty())
                return chosen;
        } else if (answer == AlertReturn::Other) {
            const QString folder = pChooseNewDomainFileLocation();
            if (folder.isEmpty())
                continue;
            // The file itself is written by the first save.
            const QString path = QDir(folder).filePath(domainFilename());
            UserDefaults::standard().setString(path, TolvaneDefaultsDocumentPath);
            return path;
        } else {
            Application* application = Application::existing();
            if (!application)
                return QString();
            bool terminating = false;
            NotificationToken token = NotificationCenter::defaultCenter().addObserver(
                ApplicationNotification::WillTerminate, application, [&terminating](Notification&) { terminating = true; });
            application->terminate(nullptr);
            if (terminating)
                return QString();
        }
    }
}

QString RZDomain::pChooseExistingDomainFileLocation()
{
    Ref<OpenPanel> panel = OpenPanel::create();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setResolvesAliases(true);
    panel->setTitle(QStringLiteral("Choose an existing Domain file"));
    if (panel->runModalForTypes({domainFilenameExtension(), domainFilenameExtension1x()}) != 1)
        return QString();
    return panel->filenames().value(0);
}

QString RZDomain::pChooseNewDomainFileLocation()
{
    Ref<OpenPanel> panel = OpenPanel::create();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setCanCreateDirectories(true);
    panel->setResolvesAliases(true);
    panel->setPrompt(QStringLiteral("Choose"));
    panel->setTitle(QStringLiteral("Choose a location for a new Domain file"));
    panel->setNameFieldStringValue(domainFilename());
    if (panel->runModalForTypes({}) != 1)
        return QString();
    return panel->filenames().value(0);
}

bool RZDomain::isNativeType(const QString& type)
{
    return type == RZSiteDocumentType;
}

RZDomain* RZDomain::currentDocument()
{
    return gCurrentDocument;
}

KRUPerformanceLog* RZDomain::performanceLog()
{
    static const Ref<KRUPerformanceLog> log = KRUPerformanceLog::performanceLog();
    return log.get();
}

QString RZDomain::uniqueNameForNodeWithParentNode(RZNodeModel* parent, const QString& prefix, bool requireSuffix)
{
    if (!parent)
        return prefix;
    return parent->uniqueNameWithPrefix(prefix, requireSuffix, true, false);
}

// Life cycle

RZDomain::RZDomain()
    : mInspectorState(MutableDictionary::make())
    , mArchiveErrors(MutableArray::make())
{
    RZInitArchivingClassToElementNameMappings();
    initCommentService();
    initPermalinkTrackingController();
    mDomainStateTrackingController = makeService(QStringLiteral("RZDomainState"));
    pInitAssetManager();
    mScriptRegistry = makeService(QStringLiteral("HESScriptRegistry"));
    mThreadedJobManager = makeService(QStringLiteral("RZThreadedJobManager"));
    gCurrentDocument = this;
}

RZDomain::~RZDomain()
{
    pDocumentCleanup();
}

void RZDomain::initCommentService()
{
    if (mCommentService)
        return;
    mCommentService = makeService(QStringLiteral("RZCommentService"));
    if (RZCommentServiceInterface* service = commentServiceInterface())
        service->commitCommentDeletes();
}

void RZDomain::initPermalinkTrackingController()
{
    if (!mPermalinkTrackingController)
        mPermalinkTrackingController = makeService(QStringLiteral("RZPermalinkTrackingController"));
}

void RZDomain::pInitAssetManager()
{
    if (!mAssetManager)
        mAssetManager = makeService(QStringLiteral("RZAssetManager"));
}

RZCommentServiceInterface* RZDomain::commentServiceInterface() const
{
    return dynamic_cast<RZCommentServiceInterface*>(mCommentService.get());
}

RZDomainStateInterface* RZDomain::domainStateInterface() const
{
    return dynamic_cast<RZDomainStateInterface*>(mDomainStateTrackingController.get());
}

void RZDomain::createUntitledDocumentDefaults()
{
    undoManager()->disableUndoRegistration();
    pSetDomainModel(RZDomainModel::defaultModel());
    undoManager()->enableUndoRegistration();
}

void RZDomain::close()
{
    const Ref<RZDomain> keep = Ref<RZDomain>::retain(this);
    mInClose = true;
    if (RZDomainStateInterface* state = domainStateInterface())
        state->writeState();
    if (KREDataManager* manager = dataManager())
        manager->documentWillClose();
    rzTextServices()->setDocument(nullptr);
    pasteboardController()->documentWillClose();
    scriptingDocumentWillClose();
    pDocumentCleanup();
    mModel = nullptr;
    RZDocument::close();
}

void RZDomain::pDocumentCleanup()
{
    if (mInspectorState) {
        // Inspector states that keep the document let go of it, so none outlives it pointing here.
        const Selector setDocument("setDocument:");
        const Ref<Array> states = mInspectorState->allValues();
        for (const Ref<Object>& state : *states) {
            if (state && state->respondsToSelector(setDocument))
                state->perform(setDocument, {Ref<Object>()});
        }
    }
    if (mModel)
        mModel->setDomain(nullptr);
    stopObservingUndoManager();
    // Nothing is undone in a closed document. The actions hold their arguments, the undo manager
    // itself among them, so kept they would keep the undo manager and what they name for ever.
    if (RZUndoManager* manager = undoManager())
        manager->removeAllActions();
    if (RZCommentServiceInterface* service = commentServiceInterface())
        service->cancelCheckForComments();
    mPreUndoGroupSelectedNode = nullptr;
    if (gCurrentDocument == this)
        gCurrentDocument = nullptr;
}

// The model

RZDocumentModel* RZDomain::model() const
{
    return mModel.get();
}

void RZDomain::setModel(Ref<RZDocumentModel> model)
{
    mModel = Ref<RZDomainModel>::retain(model ? model->asDomainModel() : nullptr);
}

void RZDomain::pSetDomainModel(Ref<RZDomainModel> model)
{
    if (!model) {
        KRU_FAIL("-[RZDomain pSetDomainModel: nil]");
        return;
    }
    if (mModel)
        mModel->setDomain(nullptr);
    mModel = std::move(model);
    mModel->setDomain(this);
    NotificationCenter::defaultCenter().postNotificationName(RZDomainDocumentDomainModelDidChangeNotification, this);
}

// The window and what it shows

void RZDomain::makeWindowControllers()
{
    Ref<WindowController> controller = objectCast<WindowController>(makeService(QStringLiteral("RZDomainWindowController")));
    if (!controller) {
        RZDocument::makeWindowControllers();
        return;
    }
    addWindowController(controller.get());
}

void RZDomain::newWindow(Object*)
{
    const std::size_t before = windowControllers().size();
    makeWindowControllers();
    if (windowControllers().size() > before)
        windowControllers().back()->showWindow(this);
}

RZSiteOrganizerInterface* RZDomain::domainWindowController() const
{
    for (const Ref<WindowController>& controller : windowControllers()) {
        if (auto* organizer = dynamic_cast<RZSiteOrganizerInterface*>(controller.get()))
            return organizer;
    }
    return nullptr;
}

RZPageControllerInterface* RZDomain::currentPageController() const
{
    RZSiteOrganizerInterface* organizer = domainWindowController();
    return organizer ? organizer->pageController() : nullptr;
}

RZNodeModel* RZDomain::selectedSiteNodeInNav() const
{
    RZSiteOrganizerInterface* organizer = domainWindowController();
    return organizer ? organizer->firstSelectedSiteNodeInNav() : nullptr;
}

RZSiteModel* RZDomain::currentSiteModel() const
{
    RZNodeModel* node = selectedSiteNodeInNav();
    return node ? node->siteModel() : nullptr;
}

RZNodeModel* RZDomain::pCurrentSiteNode() const
{
    RZPageControllerInterface* controller = currentPageController();
    if (!controller)
        return nullptr;
    if (RZNodeModel* page = controller->displayedPageModel())
        return page;
    return controller->siteNode();
}

void RZDomain::pSetCurrentSiteNode(RZNodeModel* node)
{
    if (RZSiteOrganizerInterface* organizer = domainWindowController())
        organizer->setCurrentSiteNode(node);
}

void RZDomain::setDisplayedPageModel(RZNodeModel* page)
{
    RZSiteOrganizerInterface* organizer = domainWindowController();
    KRU_ASSERT(organizer && organizer->hasSiteNavigationController(), "RZDomain %@ is not set up enough to display a page yet",
        description());
    setSelectedSiteNode(page);
}

bool RZDomain::hasNoPages() const
{
    if (!mModel || mModel->countOfSites() == 0)
        return true;
    return mModel->countOfSites() == 1 && mModel->nodeAtIndex(0)->countOfNodes() == 0;
}

bool RZDomain::printShowingPrintPanel(bool showPrintPanel)
{
    RZPageControllerInterface* controller = currentPageController();
    return controller && controller->printShowingPrintPanel(showPrintPanel);
}

// Inspection

Ref<Object> RZDomain::inspectorStateForKey(const QString& key) const
{
    KRU_ASSERT(mInspectorState, "mInspectorState should never be nil");
    return mInspectorState ? mInspectorState->objectForKey(key) : nullptr;
}

void RZDomain::setInspectorState(Ref<Object> state, const QString& key)
{
    KRU_ASSERT(mInspectorState, "mInspectorState should never be nil");
    if (!mInspectorState)
        return;
    if (state)
        mInspectorState->setObject(std::move(state), key);
    else
        mInspectorState->removeObjectForKey(key);
}

Ref<Array> RZDomain::objectsToInspect() const
{
    RZPageControllerInterface* controller = currentPageController();
    return controller ? controller->objectsToInspect() : nullptr;
}

Ref<Array> RZDomain::drawablesToInspect() const
{
    RZPageControllerInterface* controller = currentPageController();
    Ref<Array> drawables = controller ? controller->drawablesToInspect() : nullptr;
    return drawables ? drawables : Array::make();
}

Ref<Array> RZDomain::textsToInspect() const
{
    RZPageControllerInterface* controller = currentPageController();
    if (!controller)
        return nullptr;
    Ref<Array> texts = controller->textsToInspect();
    KRU_ASSERT(texts, "Cannot find texts to inspect!");
    return texts;
}

// Document services

NotificationCenter& RZDomain::notificationCenter() const
{
    return NotificationCenter::defaultCenter();
}

int RZDomain::spellDocumentTag()
{
    if (mSpellTag == 0)
        mSpellTag = SpellChecker::uniqueSpellDocumentTag();
    return mSpellTag;
}

// Errors

void RZDomain::addUnarchivingErrors(const Array& errors)
{
    if (!mUnarchivingErrors)
        mUnarchivingErrors = MutableArray::make();
    mUnarchivingErrors->addObjectsFromArray(errors);
}

// Edits

void RZDomain::commitPendingEdits()
{
    if (RZSiteOrganizerInterface* organizer = domainWindowController())
        organizer->commitPendingEdits();
    // What was typed so far becomes a step of its own.
    UndoManager::endTopLevelGroupings();
}

bool RZDomain::isDocumentEdited() const
{
    return isPublishInProgress() || RZDocument::isDocumentEdited();
}

void RZDomain::updateChangeCount(ChangeType change)
{
    if (RZPageControllerInterface* controller = currentPageController()) {
        KRWPController* text = controller->currentKRWPController();
        // A save ends the coalescing of typing.
        if (text && change == ChangeType::Cleared && RZDocument::isDocumentEdited() && text->undoController())
            text->undoController()->terminateCoalescing();
    }
    RZDocument::updateChangeCount(change);
    if (!isCountingAtOutermostGroup())
        return;
    if (!mEditVersionsWereUpdated && (change == ChangeType::Done || change == ChangeType::Redone)) {
        RZNodeModel* node = mPreUndoGroupSelectedNode ? mPreUndoGroupSelectedNode.get() : pCurrentSiteNode();
        if (node)
            node->incrementEditVersion();
    }
    mEditVersionsWereUpdated = false;
}

void RZDomain::didOpenUndoGroup()
{
    if (undoManager()->groupingLevel() == 1)
        mPreUndoGroupSelectedNode = Ref<RZNodeModel>::retain(pCurrentSiteNode());
}

void RZDomain::willCloseUndoGroup()
{
    if (undoManager()->groupingLevel() == 1)
        mPreUndoGroupSelectedNode = nullptr;
}

// Closing

void RZDomain::canCloseDocument(CloseHandler answer)
{
    if (!isPublishInProgress()) {
        pPresentCloseSheet(std::move(answer));
        return;
    }
    Ref<Alert> alert = Alert::alertWithMessageText(QStringLiteral("Are you sure you want to quit?"),
        QStringLiteral("Don\u2019t Quit"), QString(), QStringLiteral("Quit"),
        QStringLiteral("Quitting while your site is being published might cause problems."));
    Window* window = windowForSheet();
    if (window)
        window->makeKeyAndOrderFront(nullptr);
    const Ref<RZDomain> keep = Ref<RZDomain>::retain(this);
    alert->beginSheetModalForWindow(window, [keep, answer](int returnCode) {
        if (returnCode == AlertReturn::Other)
            keep->pPresentCloseSheet(answer);
        else if (answer)
            answer(false);
    });
}

void RZDomain::pPresentCloseSheet(CloseHandler answer)
{
    const bool needsPublishing = mModel && mModel->containsPublishedSiteThatRequiresPublishing() && !isPublishInProgress();
    if (!mInClose && RZDocument::isDocumentEdited()) {
        Ref<Alert> alert = Alert::alertWithMessageText(QStringLiteral("Do you want to save the changes you made?"),
            QStringLiteral("Save"), QStringLiteral("Don\u2019t Save"), QStringLiteral("Cancel"),
            QStringLiteral("Your changes will be lost if you don\u2019t save them."));
        Window* window = windowForSheet();
        if (window)
            window->makeKeyAndOrderFront(nullptr);
        const Ref<RZDomain> keep = Ref<RZDomain>::retain(this);
        alert->beginSheetModalForWindow(window, [keep, answer](int returnCode) { keep->pDidEndCloseSheet(returnCode, answer); });
        return;
    }
    if (needsPublishing) {
        presentPublishSheet(true, std::move(answer));
        return;
    }
    if (answer)
        answer(true);
}

void RZDomain::pDidEndCloseSheet(int returnCode, CloseHandler answer)
{
    if (returnCode == AlertReturn::Default) {
        commitPendingOperations();
        const bool saved = saveForClose();
        if (mModel && mModel->containsPublishedSiteThatRequiresPublishing() && !isPublishInProgress())
            presentPublishSheet(saved, std::move(answer));
        else if (answer)
            answer(saved);
        return;
    }
    // "Don't Save" closes; "Cancel" keeps the document open.
    if (answer)
        answer(returnCode == AlertReturn::Alternate);
}

bool RZDomain::saveForClose()
{
    Ref<Error> error;
    if (!fileName().isEmpty() && writeSafelyToURL(fileName(), fileType(), SaveOperation::Save, &error)) {
        updateChangeCount(ChangeType::Cleared);
        return true;
    }
    // A document that could not be saved stays open, so that no change is lost.
    if (!error)
        error = Error::create(ErrorDomain::Toolkit, ErrorCode::FileWriteUnknown);
    DocumentController::shared().presentError(error.get());
    return false;
}

void RZDomain::commitPendingOperations()
{
    commitPendingEdits();
    if (mModel)
        mModel->makeNodesInSubtreePerformSelectorIfImplemented(Selector("commitSummaryCacheUpdates"));
}

// The comment service's client

void RZDomain::willCheckForComments()
{
    NotificationCenter::defaultCenter().postNotificationName(RZDomainCommentServiceWillCheckForCommentsNotification, this);
}

void RZDomain::didCheckForComments()
{
    NotificationCenter::defaultCenter().postNotificationName(RZDomainCommentServiceDidCheckForCommentsNotification, this);
    if (!mModel)
        return;
    for (const Ref<RZNodeModel>& page : mModel->allPages()) {
        if (page->isBlogEntry())
            page->startAttachmentPreviewDownloads();
    }
}

void RZDomain::unreadCommentCountChanged()
{
    NotificationCenter::defaultCenter().postNotificationName(RZDomainUnreadCommentCountChangedNotification, this);
}

std::uint32_t RZDomain::unreadCommentCount() const
{
    if (!mModel)
        return 0;
    std::uint32_t count = 0;
    for (const Ref<RZNodeModel>& page : mModel->allPages()) {
        if (page->commentsSupported())
            count += page->unreadCommentCount();
    }
    return count;
}

std::uint32_t RZDomain::commentCountForSubject(const QString& subject) const
{
    return mModel ? mModel->commentCountForSubject(subject) : 0;
}

void RZDomain::previewDownloadStartedForSubject(const QString& subject)
{
    if (mModel)
        mModel->previewDownloadStartedForSubject(subject);
}

void RZDomain::previewDownloadProgress(double percent, const QString& subject)
{
    if (mModel)
        mModel->previewDownloadProgress(percent, subject);
}

void RZDomain::previewDownloadCompleteForSubject(const QString& subject)
{
    if (mModel)
        mModel->previewDownloadCompleteForSubject(subject);
}

void RZDomain::newCommentsAvailableForSubject(const QString& subject)
{
    RZCommentServiceInterface* service = commentServiceInterface();
    const Ref<Array> comments = service ? service->newCommentsForSubject(subject) : nullptr;
    KRU_ASSERT(comments, "Couldn't get any comments!");
    if (comments && mModel)
        mModel->newCommentsAvailable(*comments, subject);
}

Ref<Object> RZDomain::clientMetadataObjectForKey(const QString& key) const
{
    return mModel ? mModel->metadataForKey(key) : nullptr;
}

void RZDomain::setClientMetadataObject(Ref<Object> value, const QString& key)
{
    if (mModel)
        mModel->setMetadata(std::move(value), key);
}

// Files imported by script commands

void RZDomain::pAddTempFile(const QString& copy, const QString& source)
{
    if (!mImportedFiles)
        mImportedFiles = MutableDictionary::make();
    mImportedFiles->setObject(String::make(copy), source);
}

QString RZDomain::importedFileForSourceFile(const QString& source) const
{
    return mImportedFiles ? mImportedFiles->stringForKey(source) : QString();
}

void RZDomain::pClearTempFiles()
{
    if (!mImportedFiles)
        return;
    const Ref<Array> copies = mImportedFiles->allValues();
    for (const Ref<Object>& entry : *copies) {
        const Ref<String> recorded = objectCast<String>(entry);
        const QString copy = recorded ? recorded->string() : QString();
        if (copy.isEmpty())
            continue;
        const QFileInfo info(copy);
        // A link is removed itself: following it would empty whatever folder it points to.
        if (info.isDir() && !info.isSymLink())
            QDir(copy).removeRecursively();
        else
            QFile::remove(copy);
    }
    mImportedFiles = nullptr;
}
