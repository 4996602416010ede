#include "RZPageModelBase.h"

#include "RZDomain.h"
#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZUndoRegistrationPause.h"

#include "KRDShapeInfo.h"

#include "KRSStylesheet.h"

#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUNoCopyDictionary.h"
#include "KRUPerformanceLog.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "String.h"
#include "UndoManager.h"

TV_DEFINE_CLASS(RZPageModelBase, RZNodeModel)

namespace {

// Older pages, and pages read from a template or for the pasteboard, have no baseline: they count
// as changed and as being on the undo stack as soon as their edit version is above 0.
constexpr KRAVersion RZFirstVersionWithEditBaseline = 72006121100ULL;

const RZPageModelBase* gMostRecentlyTouchedPage = nullptr;

} // namespace

RZPageModelBase::RZPageModelBase(const QString& name) : RZNodeModel(name) {}

RZPageModelBase::RZPageModelBase() = default;

RZPageModelBase::~RZPageModelBase()
{
    // A later page at the same address must not pass for this one.
    if (gMostRecentlyTouchedPage == this)
        gMostRecentlyTouchedPage = nullptr;
    mLoadedData.reset();
    mDeferredInvocations.reset();
}

const RZPageModelBase* RZPageModelBase::mostRecentlyTouchedPage() noexcept
{
    return gMostRecentlyTouchedPage;
}

RZPageModelLoadedData* RZPageModelBase::setupLoadedDataStruct()
{
    // Nothing outside the page holds a record, so one still present is simply replaced.
    mLoadedData = std::make_unique<RZPageModelLoadedData>();
    return mLoadedData.get();
}

void RZPageModelBase::freeLoadedDataStruct()
{
    mLoadedData.reset();
    ++mNumUnloads;
    // The next load is a new use and must queue the page again, also when nothing else was
    // touched in between (the unloading itself may have touched it last).
    if (gMostRecentlyTouchedPage == this)
        gMostRecentlyTouchedPage = nullptr;
}

RZPageModelLoadedData* RZPageModelBase::loadedData() const
{
    // Loading on demand changes the page, not what it stands for: a const caller asking for the
    // contents gets them.
    auto* self = const_cast<RZPageModelBase*>(this);
    if (!mLoadedData && !self->loadNow())
        return nullptr;
    if (gMostRecentlyTouchedPage != this) {
        gMostRecentlyTouchedPage = this;
        self->pageBecameMostRecentlyUsed();
    }
    return mLoadedData.get();
}

RZPageModelLoadedData* RZPageModelBase::loadNow()
{
    KRUPerformanceLog* log = RZDomain::performanceLog();
    const QString testName = name();
    log->startTestForCategory(QStringLiteral("Read"), testName);
    {
        const RZUndoRegistrationPause pause(documentUndoManager());
        loadDataNowWithNode(nullptr);
        replayQueuedInvocations();
        pFinishLateInitializationAndRaiseOnErrors(true);
        if (mNumLoads > 0)
            didReload();
        ++mNumLoads;
    }
    log->stopTestForCategory(QStringLiteral("Read"), testName);
    return mLoadedData.get();
}

RZPageModelLoadedData* RZPageModelBase::loadedDataForUnloading()
{
    KRU_ASSERT(mLoadedData != nullptr,
        "mLoadedData is nil in -loadedDataForUnloading, this is probably because someone other that -pUnloadData "
        "is calling it");
    return mLoadedData.get();
}

void RZPageModelBase::queueInvocation(Selector operation)
{
    if (!mDeferredInvocations)
        mDeferredInvocations = std::make_unique<std::vector<Selector>>();
    mDeferredInvocations->push_back(operation);
}

void RZPageModelBase::replayQueuedInvocations()
{
    // Taken first, so an operation that queues another one defers it to the load after.
    std::unique_ptr<std::vector<Selector>> queued = std::move(mDeferredInvocations);
    if (!queued)
        return;
    for (const Selector& operation : *queued)
        perform(operation);
}

void RZPageModelBase::loadDataNowWithNode(xmlNodePtr node)
{
    Q_UNUSED(node);
}

void RZPageModelBase::didReload() {}

void RZPageModelBase::pFinishLateInitializationAndRaiseOnErrors(bool raiseOnErrors)
{
    Q_UNUSED(raiseOnErrors);
}

bool RZPageModelBase::isDirty() const
{
    return editVersion() != mEditVersionOfLastSave || mNonUndoableChangeRequiresArchiving;
}

bool RZPageModelBase::isOnUndoStack() const
{
    return editVersion() > mInitialEditVersion;
}

void RZPageModelBase::resetLastSavedVersion()
{
    mNonUndoableChangeRequiresArchiving = false;
    mEditVersionOfLastSave = editVersion();
}

void RZPageModelBase::loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
    KRAVersion version)
{
    RZNodeModel::loadMetaDataWithXMLUnarchiver(unarchiver, node, version);
    const bool hasBaseline = !unarchiver.boolValueOfMetadataForKey(QStringLiteral("RZReadingFromTemplateFile"))
        && version >= RZFirstVersionWithEditBaseline && !unarchiver.isForPasteboard();
    mEditVersionOfLastSave = hasBaseline ? editVersion() : 0;
    mInitialEditVersion = mEditVersionOfLastSave;
}

KRDDrawableInfo* RZPageModelBase::visibleTaggedDrawableForKey(const QString& key) const
{
    if (!taggedDrawableIsVisible(key))
        return nullptr;
    return objectCast<KRDDrawableInfo>(taggedDrawableForKey(key));
}

KRWPStorage* RZPageModelBase::taggedStorageForKey(const QString& key) const
{
    const auto* shape = objectCast<KRDShapeInfo>(taggedDrawableForKey(key));
    return shape && shape->textFrame() ? shape->textStorage() : nullptr;
}
