#include "RZDocument.h"

#include "RZDocumentController.h"
#include "RZPublishControllerInterface.h"
#include "RZPageControllerInterface.h"
#include "RZSiteOrganizerInterface.h"
#include "RZPasteboardController.h"
#include "RZTextServices.h"
#include "RZUndoManager.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "WindowController.h"

#include <QHash>

#include <utility>

const QString RZPublishOperationIncrementalKey = QStringLiteral("key-publish-incremental");
const QString RZPublishOperationSelectedSitesKey = QStringLiteral("key-publish-selected-sites");

TV_DEFINE_CLASS(RZDocument, KRAppDocument)

namespace {

QHash<QString, RZDocument::ServiceMaker>& serviceMakers()
{
    static QHash<QString, RZDocument::ServiceMaker> makers;
    return makers;
}

} // namespace

// The operations every subclass supplies report the same way.
#define RZ_REQUIRED_METHOD() KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QString::fromUtf8(__func__))

void RZDocument::setServiceMaker(const QString& className, ServiceMaker maker)
{
    if (maker)
        serviceMakers().insert(className, std::move(maker));
    else
        serviceMakers().remove(className);
}

Ref<Object> RZDocument::makeService(const QString& className)
{
    const auto found = serviceMakers().constFind(className);
    if (found == serviceMakers().constEnd())
        return nullptr;
    return (*found)(*this);
}

RZDocument::RZDocument()
    : mUndoManager(RZUndoManager::make())
{
    mPasteboardController = RZPasteboardController::create(this);
    mTextServices = RZTextServices::create(this);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    UndoManager* manager = mUndoManager.get();
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::DidOpenUndoGroup, manager,
        [this](Notification&) { didOpenUndoGroup(); }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::WillCloseUndoGroup, manager,
        [this](Notification&) {
            // The manager posts this only going forward.
            if (mUndoManager->groupingLevel() == 1)
                updateChangeCount(ChangeType::Done);
            willCloseUndoGroup();
        }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::WillUndoChange, manager,
        [this](Notification&) { undoManagerWillReplay(ChangeType::Undone); }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::WillRedoChange, manager,
        [this](Notification&) { undoManagerWillReplay(ChangeType::Redone); }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::Checkpoint, manager,
        [this](Notification&) { undoManagerCheckpoint(); }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::DidUndoChange, manager,
        [this](Notification&) { undoManagerDidReplay(); }));
    mUndoObservations.push_back(center.addObserver(UndoManagerNotification::DidRedoChange, manager,
        [this](Notification&) { undoManagerDidReplay(); }));
}

RZDocument::~RZDocument()
{
    stopObservingUndoManager();
}

void RZDocument::stopObservingUndoManager()
{
    mUndoObservations.clear();
}

KRUTextServices* RZDocument::textServices() const
{
    return mTextServices.get();
}

// Abstract operations

RZDocumentModel* RZDocument::model() const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

void RZDocument::setModel(Ref<RZDocumentModel>)
{
    RZ_REQUIRED_METHOD();
}

RZPageControllerInterface* RZDocument::currentPageController() const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

Ref<Array> RZDocument::objectsToInspect() const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

Ref<Array> RZDocument::drawablesToInspect() const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

Ref<Array> RZDocument::textsToInspect() const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

Ref<Object> RZDocument::inspectorStateForKey(const QString&) const
{
    RZ_REQUIRED_METHOD();
    return nullptr;
}

void RZDocument::setInspectorState(Ref<Object>, const QString&)
{
    RZ_REQUIRED_METHOD();
}

// Windows

WindowController* RZDocument::documentWindowController() const
{
    for (const Ref<WindowController>& controller : windowControllers()) {
        if (dynamic_cast<RZSiteOrganizerInterface*>(controller.get()))
            return controller.get();
    }
    return nullptr;
}

RZNodeModel* RZDocument::displayedPageModel() const
{
    RZPageControllerInterface* controller = currentPageController();
    return controller ? controller->displayedPageModel() : nullptr;
}

// Publishing

Object* RZDocument::rzPublishController()
{
    if (!mPublishController)
        mPublishController = makeService(QStringLiteral("RZPublishController"));
    return mPublishController.get();
}

RZPublishControllerInterface* RZDocument::publishController()
{
    return dynamic_cast<RZPublishControllerInterface*>(rzPublishController());
}

void RZDocument::publish()
{
    RZPublishControllerInterface* publisher = publishController();
    if (!publisher) {
        KRULog(1, "RZDocument: no publish controller, nothing is published");
        return;
    }
    const MutableDictionary* settings = mPublishOperationSettings.get();
    const Ref<Number> incremental = settings ? settings->objectForKeyAs<Number>(RZPublishOperationIncrementalKey) : nullptr;
    const Ref<Array> selectedSites = settings ? settings->objectForKeyAs<Array>(RZPublishOperationSelectedSitesKey) : nullptr;

    RZDocumentController* controller = RZDocumentController::sharedRZDocumentController();
    // The panel ends however the run's start ends, so that a mapping that raises leaves no modal
    // panel behind and the next long operation gets the panel without a Cancel button again.
    struct ProgressPanelScope {
        RZDocumentController* controller;
        ~ProgressPanelScope()
        {
            if (!controller)
                return;
            controller->endProgressPanel();
            controller->setProgressPanelShouldBeCancelable(false);
        }
    } panelScope{controller};
    if (controller) {
        controller->setProgressPanelShouldBeCancelable(true);
        controller->startProgressPanelWithMessage(QString(), QString(""), 0, windowForSheet());
    }
    publisher->beginPublishIncremental(incremental && incremental->boolValue(), selectedSites.get(), nullptr, this);
}

void RZDocument::setPublishOperationSettings(Ref<MutableDictionary> settings)
{
    mPublishOperationSettings = std::move(settings);
}

// Change counting

bool RZDocument::isCountingAtOutermostGroup() const
{
    return mCountingReplayedChange || mUndoManager->groupingLevel() == 1;
}

void RZDocument::undoManagerWillReplay(ChangeType change)
{
    mReplayPending = true;
    mPendingReplayChange = change;
}

void RZDocument::undoManagerCheckpoint()
{
    // The checkpoint of a redo at level 1 comes just before its group closes, so what the count
    // registers (the raised edit version) joins the replayed step.
    if (mReplayPending && mUndoManager->groupingLevel() == 1
        && (mUndoManager->isUndoing() || mUndoManager->isRedoing()))
        countReplayedChange();
}

void RZDocument::undoManagerDidReplay()
{
    if (mReplayPending)
        countReplayedChange();
}

void RZDocument::countReplayedChange()
{
    mReplayPending = false;
    mCountingReplayedChange = true;
    updateChangeCount(mPendingReplayChange);
    mCountingReplayedChange = false;
}
