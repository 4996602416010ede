// The page model's life as a node: how a page is made, read and destroyed, and how its loaded
// contents are dropped again under the class-wide limit of loaded pages.

#include "RZPageModel.h"

#include "RZApplication.h"
#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZDocument.h"
#include "RZDocumentModel.h"
#include "RZDomainModel.h"
#include "RZDrawableStorage.h"
#include "RZPageControllerInterface.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZUndoRegistrationPause.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"

#include "KRAppDocument.h"

#include "KRDDrawableInfo.h"

#include "KRSStylesheet.h"

#include "KRAUIDNamespace.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRVPasteboardAssistant.h"
#include "KRVPasteboardObject.h"

#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"

#include "Application.h"
#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Pasteboard.h"
#include "MutableDictionary.h"
#include "RunLoop.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <algorithm>
#include <mutex>

TV_DEFINE_CLASS(RZPageModel, RZPageModelBase)

namespace rzpage {

const bool pageFactoryInstalled = [] {
    RZPageModel::staticClass().setFactory([] { return Ref<Object>(RZPageModel::createForReading()); });
    return true;
}();

} // namespace rzpage

namespace {

constexpr std::int32_t RZPageLimitNotYetRead = -12345;

/// The pages recently used and the lock they are changed under. Unloading a page posts
/// notifications whose observers may touch (and so queue) pages again while a purge holds the lock,
/// hence a recursive one.
struct UnloadQueue {
    std::recursive_mutex lock;
    std::vector<Ref<RZPageModel>> pages;
};

UnloadQueue& unloadQueueState()
{
    // Made on first use and never released: pages may be queued until the process ends.
    static auto* queue = new UnloadQueue;
    return *queue;
}

std::int32_t gPageLimit = RZPageLimitNotYetRead;
bool gPurgePending = false;
std::int32_t gErrorReportingMode = 1;

void removeFromQueue(std::vector<Ref<RZPageModel>>& pages, const RZPageModel* page)
{
    pages.erase(std::remove_if(pages.begin(), pages.end(), [page](const Ref<RZPageModel>& queued) {
        return queued.get() == page;
    }),
        pages.end());
}


} // namespace

using namespace rzpage;

RZPageModel::RZPageModel(const QString& name) : RZPageModelBase(name) {}

RZPageModel::RZPageModel() = default;

RZPageModel::~RZPageModel()
{
    pUnloadData();
}

Ref<RZPageModel> RZPageModel::createForReading()
{
    return Ref<RZPageModel>::adopt(new RZPageModel());
}

Ref<RZPageModel> RZPageModel::createWithName(const QString& name)
{
    Ref<RZPageModel> page = Ref<RZPageModel>::adopt(new RZPageModel(name));
    page->setUpNewContents();
    page->setIsInNavigator(true);
    return page;
}

RZPageModelLoadedData* RZPageModel::pSetUpRecordWithEmptyTagMaps()
{
    RZPageModelLoadedData* data = setupLoadedDataStruct();
    data->taggedDrawables = MutableDictionary::make();
    data->taggedDrawableKeys = KRUPointerKeyDictionary::make();
    data->themeTaggedDrawables = KRUNoCopyDictionary::make();
    data->themeTagsOfDrawables = KRUPointerKeyDictionary::make();
    return data;
}

void RZPageModel::setUpNewContents()
{
    RZPageModelLoadedData* data = pSetUpRecordWithEmptyTagMaps();
    data->stylesheet = KRSStylesheet::make();
    data->drawableStorage = RZDrawableStorage::initWithPageModel(this);

    const Ref<RZPageStyle> defaultStyle = RZPageStyle::defaultStyle();
    data->stylesheet->addStyle(defaultStyle.get());
    Ref<RZPageStyle> pageStyle = objectCast<RZPageStyle>(data->stylesheet->anonymousStyleOfClass(
        RZPageStyle::staticClass(), defaultStyle->identifier(), nullptr, false));
    if (!pageStyle)
        pageStyle = defaultStyle;
    data->pageInfo = RZPageInfo::initWithStyle(*pageStyle, data->drawableStorage.get());
    data->pageInfo->setPageModel(this);
    pageStyle->addObserver(this);

    data->layoutEngine = RZPageModelLayoutEngine::initWithPageModel(this, *data->pageInfo);
    if (data->layoutEngine)
        data->layoutEngine->autoLayoutPageToFitRegions();
}

bool RZPageModel::wasArchivedToSeparateFile() const
{
    return metadataBoolForKey(QStringLiteral("MDAchivedToSeparateFile"));
}

// ---- reading -----------------------------------------------------------------------------------

Ref<Object> RZPageModel::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    // A page that cannot be read is dropped: its container skips it and reads the others.
    try {
        loadMetaDataWithXMLUnarchiver(unarchiver, node, version);
        loadChildrenWithXMLUnarchiver(unarchiver, node, version);
        const bool forceLoad = UserDefaults::standard().boolForKey(QStringLiteral("ForceAllPagesToLoadNow"));
        mUnarchiver = Ref<KRAXMLUnarchiver>::retain(&unarchiver);
        mNodePath = ::nodePath(unarchiver);
        mVersion = version;
        if (!wasArchivedToSeparateFile() || forceLoad) {
            loadDataNowWithNode(node);
            pIncrementLoadCountForInit();
        }
    } catch (const Exception& exception) {
        KRULog(1, "RZPageModel: dropping a page that could not be read: %@", exception.reason());
        return nullptr;
    }
    return Ref<Object>::retain(this);
}

void RZPageModel::loadDataNowWithNode(xmlNodePtr node)
{
    KRU_ASSERT(mUnarchiver && mVersion != 0,
        "Page model was unarchived and never assigned an mUnachiver or mVersion iVar");
    // Without a reader there is nothing to read from: the page stays unloaded.
    if (!mUnarchiver)
        return;
    const Ref<KRAXMLUnarchiver> unarchiver = mUnarchiver;
    loadDataWithXMLUnarchiver(*unarchiver, node, mVersion);

    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->drawableStorage || unarchiver->isForPasteboard())
        return;
    KREDataManager* dataManager = unarchiver->dataManager();
    if (!dataManager || !dataManager->hostingDocument())
        return;
    RZDocumentModel* model = documentModel();
    Document* document = model ? model->document() : nullptr;
    if (!document)
        return;
    const Ref<KRUAddedToDocumentContext> context = KRUAddedToDocumentContext::unarchivingContext();
    data->drawableStorage->willBeAddedToDocument(document, context.get());
    data->drawableStorage->wasAddedToDocument(document, context.get());
}

void RZPageModel::didReload()
{
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !data->taggedDrawables)
        return;
    const Selector reload("didReload");
    // The list is held while the drawables are told: a reload may change the map.
    const Ref<Array> drawables = data->taggedDrawables->allValues();
    for (const Ref<Object>& drawable : *drawables) {
        if (drawable && drawable->respondsToSelector(reload))
            drawable->perform(reload);
    }
}

// ---- unloading ---------------------------------------------------------------------------------

bool RZPageModel::pIsSiteModelNil() const
{
    return findKindOfParent(RZSiteModel::staticClass()) == nullptr;
}

RZPageControllerInterface* RZPageModel::pDocumentPageController() const
{
    RZDocumentModel* model = documentModel();
    auto* document = model ? dynamic_cast<RZDocument*>(model->document()) : nullptr;
    return document ? document->currentPageController() : nullptr;
}

bool RZPageModel::isPageControllersModel() const
{
    RZPageControllerInterface* controller = pDocumentPageController();
    return controller && controller->displayedPageModel() == static_cast<const RZNodeModel*>(this);
}

bool RZPageModel::pIsPageUnloadableUsingMode(std::int32_t mode) const
{
    if (!isLoaded() || isOnUndoStack() || pIsSiteModelNil())
        return false;
    if (mode == 1 && isPageControllersModel())
        return false;
    return wasArchivedToSeparateFile();
}

bool RZPageModel::unloadPageIfPossible()
{
    if (!pIsPageUnloadableUsingMode(1))
        return false;
    const RZUndoRegistrationPause pause(documentUndoManager());
    pUnloadData();
    return true;
}

void RZPageModel::pUnloadData()
{
    if (!isLoaded())
        return;
    RZPageModelLoadedData* data = loadedDataForUnloading();
    RZDocumentModel* model = documentModel();
    const Ref<Document> document = Ref<Document>::retain(model ? model->document() : nullptr);

    if (document) {
        if (data->drawableStorage)
            data->drawableStorage->willBeRemovedFromDocument(document.get());
        if (data->stylesheet)
            data->stylesheet->willBeRemovedFromDocument(document.get());
    }
    if (data->stylesheet) {
        data->stylesheet->disableUnusedStyleCleanup();
        data->stylesheet->setHost(nullptr);
        data->stylesheet = nullptr;
    }
    if (data->pageInfo) {
        if (RZPageStyle* style = data->pageInfo->pageStyle())
            style->removeObserver(this);
        data->pageInfo->setPageModel(nullptr);
        data->pageInfo = nullptr;
    }
    // The storage outlives the page info, so the drawables the layers let go of are still held.
    const Ref<RZDrawableStorage> storage = std::move(data->drawableStorage);
    if (document && storage)
        storage->wasRemovedFromDocument(document.get());

    data->taggedDrawables = nullptr;
    data->taggedDrawableKeys = nullptr;
    data->layoutEngine = nullptr;
    data->commentStore = nullptr;
    data->themeTaggedDrawables = nullptr;
    data->themeTagsOfDrawables = nullptr;
    data->missingTagNamesWhenUnarchived = nullptr;
    data->drawablesWhoseThemeTagsWereStolen = nullptr;
    data->navigationBarTemplateData = nullptr;
    freeLoadedDataStruct();
    setDidFinishLateInitialization(false);
}

void RZPageModel::pageBecameMostRecentlyUsed()
{
    queuePageForLaterUnloading(this);
}

const std::vector<Ref<RZPageModel>>& RZPageModel::unloadQueue()
{
    return unloadQueueState().pages;
}

std::int32_t RZPageModel::maxUnloadablePages()
{
    if (gPageLimit == RZPageLimitNotYetRead) {
        const long long stored = UserDefaults::standard().integerForKey(QStringLiteral("MaxLoadedPages"));
        if (stored < 0)
            gPageLimit = -1;
        else if (stored == 0)
            gPageLimit = 5;
        else
            gPageLimit = std::int32_t(std::min<long long>(stored, INT32_MAX));
    }
    return gPageLimit;
}

void RZPageModel::forgetMaxUnloadablePagesForTesting()
{
    gPageLimit = RZPageLimitNotYetRead;
}

void RZPageModel::queuePageForLaterUnloading(RZPageModel* page)
{
    const std::int32_t limit = maxUnloadablePages();
    if (limit == -1 || !page)
        return;
    UnloadQueue& queue = unloadQueueState();
    const std::lock_guard<std::recursive_mutex> guard(queue.lock);
    // Held while it moves, so that leaving the queue never destroys it here.
    const Ref<RZPageModel> keep = Ref<RZPageModel>::retain(page);
    removeFromQueue(queue.pages, page);
    if (page->pIsPageUnloadableUsingMode(0))
        queue.pages.push_back(keep);
    if (std::int64_t(queue.pages.size()) > limit && !gPurgePending) {
        gPurgePending = true;
        RunLoop::current().performAfterDelay([] { purgeQueueOfExcessUnloadablePages(); }, 0);
    }
}

bool RZPageModel::isPurgePending()
{
    return gPurgePending;
}

void RZPageModel::purgeQueueOfExcessUnloadablePages()
{
    gPurgePending = false;
    const std::int32_t limit = maxUnloadablePages();
    UnloadQueue& queue = unloadQueueState();
    const std::lock_guard<std::recursive_mutex> guard(queue.lock);
    if (limit < 0 || std::int64_t(queue.pages.size()) <= limit)
        return;
    // Unloading posts notifications whose observers may queue pages again: walk a copy, most
    // recent first, and take pages out of the live queue by identity.
    const std::vector<Ref<RZPageModel>> snapshot = queue.pages;
    std::int32_t kept = 0;
    bool limitReached = false;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        RZPageModel* page = it->get();
        if (!page->pIsPageUnloadableUsingMode(1))
            continue;
        if (!limitReached) {
            if (++kept == limit)
                limitReached = true;
            continue;
        }
        if (page->unloadPageIfPossible())
            removeFromQueue(queue.pages, page);
    }
}

void RZPageModel::removeAllPagesFromQueueWithoutUnloading()
{
    UnloadQueue& queue = unloadQueueState();
    std::vector<Ref<RZPageModel>> released;
    {
        const std::lock_guard<std::recursive_mutex> guard(queue.lock);
        released.swap(queue.pages);
    }
    // The pages go (when nothing else holds them) after the lock is given up.
}

void RZPageModel::resetModificationCountsAfterUpgrade()
{
    auto* application = dynamic_cast<RZApplication*>(Application::shared());
    RZPageModel* frontmost = application ? application->frontmostPageModel() : nullptr;
    resetModificationCountsAfterUpgrade(frontmost ? frontmost->domainModel() : nullptr);
}

void RZPageModel::resetModificationCountsAfterUpgrade(RZDomainModel* domainModel)
{
    if (!domainModel)
        return;
    for (const Ref<RZNodeModel>& node : domainModel->allPages()) {
        RZPageModel* page = node->asPageModel();
        if (!page)
            continue;
        page->resetLastSavedVersion();
        queuePageForLaterUnloading(page);
    }
}

std::int32_t RZPageModel::errorReportingMode()
{
    return gErrorReportingMode;
}

void RZPageModel::setErrorReportingMode(std::int32_t mode)
{
    gErrorReportingMode = mode;
}

// ---- copying -----------------------------------------------------------------------------------

Ref<RZPageModel> RZPageModel::copyWithZone() const
{
    KRSStylesheet* sheet = stylesheet();
    RZDocumentModel* model = documentModel();
    auto* document = model ? dynamic_cast<KRAppDocument*>(model->document()) : nullptr;
    const Ref<KREDataManager> dataManager = Ref<KREDataManager>::retain(document ? document->dataManager() : nullptr);

    // The pasteboard is private to this copy: nothing else sees it, and it goes at the end, however
    // the copy ends.
    const Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    struct PasteboardRelease {
        Pasteboard& pasteboard;
        ~PasteboardRelease()
        {
            pasteboard.declareTypes({}, nullptr);
            KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(&pasteboard);
            pasteboard.releaseGlobally();
        }
    } release{*pasteboard};
    const Ref<KRVPasteboardObject> written = KRVPasteboardObject::create(
        sheet ? Array::make({Ref<Object>::retain(sheet)}) : Array::make(), nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, false, Ref<Object>::retain(const_cast<RZPageModel*>(this)), {&RZPageModel::staticClass()}, QString());
    const Ref<KRVPasteboardAssistant> assistant = KRVPasteboardAssistant::pasteboardAssistantForPasteboard(pasteboard.get());
    assistant->startCopyOperation();
    written->archiveToPasteboardAssistant(assistant.get(), dataManager, nullptr, nullptr, RZNamespace());
    assistant->finishCopyOperation();
    const Ref<KRVPasteboardObject> read
        = KRVPasteboardObject::createFromPasteboard(pasteboard.get(), dataManager, nullptr, KRAUIDNamespace::make());
    Ref<RZPageModel> copy = Ref<RZPageModel>::retain(read ? objectCast<RZPageModel>(read->appNativeObject()) : nullptr);
    if (copy)
        copy->repairAfterDuplicationFromOriginalPageModel(*this);
    return copy;
}

void RZPageModel::repairAfterDuplicationFromOriginalPageModel(const RZPageModel& source)
{
    setWasUnarchivedFromPasteboard(source.wasUnarchivedFromPasteboard());
    createLayoutEngine();
    setGUID(QString(""));
    establishGUID();
    RZPageInfo* info = pageInfo();
    RZPageInfo* sourceInfo = source.pageInfo();
    if (info && sourceInfo)
        info->setSize(sourceInfo->size());
    removeHitCounterGUID();

    const QString overrideKey = QStringLiteral("UseNavbarTemplateOverrideData");
    RZPageModelLoadedData* sourceData = source.loadedData();
    const Ref<Object> useOverride = sourceData && sourceData->navigationBarTemplateData
        ? sourceData->navigationBarTemplateData->objectForKey(overrideKey)
        : nullptr;
    RZPageModelLoadedData* data = loadedData();
    if (useOverride && data) {
        if (!data->navigationBarTemplateData)
            data->navigationBarTemplateData = MutableDictionary::make();
        data->navigationBarTemplateData->setObject(useOverride, overrideKey);
    }
}
