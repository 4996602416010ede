#include "KRDConnectionController.h"

#include "KRDAffineGeometry.h"
#include "KRDCanvas.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionStorage.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableRep.h"
#include "KRDDrawableStorageWithConnections.h"
#include "KRDSelectionController.h"
#include "KRDShapeInfo.h"

#include "KRSStylesheet.h"
#include "KRUAssert.h"

#include "Array.h"
#include "Bundle.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "Set.h"
#include "UndoManager.h"
#include "UserInterfaceValidation.h"
#include "Window.h"

TV_DEFINE_CLASS(KRDConnectionController, Responder)

namespace {

const Selector kAddConnection("addConnection:");
const Selector kUpdateConnections("p_updateConnections");
const Selector kDrawableChanged("p_drawableChanged:");

KRDConnectionController& controllerOf(Object& self)
{
    return static_cast<KRDConnectionController&>(self);
}

[[maybe_unused]] const bool gConnectionControllerMethodsInstalled = [] {
    const Class& cls = KRDConnectionController::staticClass();
    cls.addMethod(kAddConnection, [](Object& self, const Arguments& a) -> Ref<Object> {
        controllerOf(self).addConnection(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    cls.addMethod(kUpdateConnections, [](Object& self, const Arguments&) -> Ref<Object> {
        controllerOf(self).p_updateConnections();
        return nullptr;
    });
    cls.addMethod(kDrawableChanged, [](Object& self, const Arguments& a) -> Ref<Object> {
        if (auto* notification = a.empty() ? nullptr : objectCast<Notification>(a[0].get()))
            controllerOf(self).p_drawableChanged(*notification);
        return nullptr;
    });
    addValidationMethod<KRDConnectionController>("validateUserInterfaceItem:",
                                                 &KRDConnectionController::validateUserInterfaceItem);
    return true;
}();

} // namespace

Ref<KRDConnectionController> KRDConnectionController::initWithDrawableStorage(KRDDrawableStorageWithConnections* storage,
                                                                            KRDCanvas* canvas)
{
    return initWithDrawableStorage(storage, canvas, canvas ? canvas->window() : nullptr);
}

Ref<KRDConnectionController> KRDConnectionController::initWithDrawableStorage(KRDDrawableStorageWithConnections* storage,
                                                                            KRDCanvas* canvas, Window* window)
{
    Ref<KRDConnectionController> controller = Ref<KRDConnectionController>::adopt(new KRDConnectionController);
    KRDConnectionController* self = controller.get();
    if (!storage)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "drawableStorage");
    else if (!storage->connectionStorage())
        KRU_CFAIL("invalid nil value for variable/parameter %s", "[drawableStorage connectionStorage]");
    if (!canvas)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "canvas");
    if (!window)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "window");
    self->m_drawableStorage = storage;
    self->m_canvas = canvas;
    self->m_window = window;

    if (window) {
        Responder* last = window;
        // A responder that is its own next one would make the walk endless.
        while (last->nextResponder() && last->nextResponder() != last)
            last = last->nextResponder();
        last->setNextResponder(self);
    }
    if (NotificationCenter* center = storage ? storage->notificationCenter() : nullptr) {
        self->m_storageNotificationCenter = Ref<NotificationCenter>::retain(center);
        center->addObserver(self, kDrawableChanged, KRDPropertiesChangedNotification, nullptr);
    }
    return controller;
}

KRDConnectionController::~KRDConnectionController()
{
    if (m_connectionInfosToUpdate)
        KRU_FAIL("-[KRDConnectionController dealloc] called while there were still connections queued to be updated");
    if (m_drawableStorage)
        KRU_FAIL("-[KRDConnectionController teardown] not called before dealloc");
    if (m_canvas)
        KRU_FAIL("-[KRDConnectionController teardown] not called before dealloc");
    // Whatever happened, no centre or run loop may call a controller that is gone.
    if (m_storageNotificationCenter)
        m_storageNotificationCenter->removeObserver(this);
}

void KRDConnectionController::teardown()
{
    if (m_connectionInfosToUpdate) {
        RunLoop::current().cancelPerformSelector(kUpdateConnections, this, nullptr);
        m_connectionInfosToUpdate = nullptr;
    }
    if (m_storageNotificationCenter) {
        m_storageNotificationCenter->removeObserver(this);
        m_storageNotificationCenter = nullptr;
    }
    for (Responder* responder = m_window; responder;) {
        Responder* next = responder->nextResponder();
        if (next == this) {
            responder->setNextResponder(nextResponder());
            break;
        }
        if (next == responder)
            break;
        responder = next;
    }
    m_drawableStorage = nullptr;
    m_canvas = nullptr;
}

KRDConnectionStorage* KRDConnectionController::connectionStorage() const
{
    return m_drawableStorage ? m_drawableStorage->connectionStorage() : nullptr;
}

bool KRDConnectionController::validateUserInterfaceItem(Object* item)
{
    const auto* validated = dynamic_cast<const ValidatedUserInterfaceItem*>(item);
    if (validated && validated->action() == kAddConnection)
        return p_canAddConnection();
    return false;
}

bool KRDConnectionController::p_canAddConnection() const
{
    if (!m_canvas)
        return false;
    const Ref<Array> selected = m_canvas->selectionController()->unlockedSelectedInfos();
    if (selected->count() != 2)
        return false;
    auto* first = objectCast<KRDDrawableInfo>(selected->objectAtIndex(0).get());
    auto* second = objectCast<KRDDrawableInfo>(selected->objectAtIndex(1).get());
    if (!first || !second)
        return false;
    KRDConnectionStorage* registry = connectionStorage();
    if (!registry || registry->isDrawableConnectedToDrawable(first, second))
        return false;
    if (!first->canBeConnected() || !second->canBeConnected())
        return false;
    if (m_delegate && m_delegate->respondsToCanConnectDrawable())
        return m_delegate->canConnectDrawable(const_cast<KRDConnectionController&>(*this), *first, *second);
    return true;
}

Ref<KRDConnectionLineInfo> KRDConnectionController::p_createConnectionLineDrawable() const
{
    const Ref<KRDConnectionLineStyle> style = m_drawableStorage ? m_drawableStorage->newConnectionLineStyle() : nullptr;
    if (!style) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "style");
        return nullptr;
    }
    if (!style->stylesheet())
        KRU_FAIL("invalid nil value for variable/parameter %s", "[style stylesheet]");
    // Connection lines are never filled.
    if (style->valueForProperty(KRDFillProperty))
        style->setValue(nullptr, KRDFillProperty);
    return KRDConnectionLineInfo::connectionLineInfoWithStyle(style.get());
}

void KRDConnectionController::addConnection(Object*)
{
    if (!m_canvas)
        return;
    KRDSelectionController* selection = m_canvas->selectionController();
    const Ref<Array> selected = selection->unlockedSelectedInfos();
    if (selected->count() != 2) {
        KRU_FAIL("can add connection only if exactly 2 unlocked objects are selected");
        return;
    }
    auto* a = objectCast<KRDDrawableInfo>(selected->objectAtIndex(0).get());
    auto* b = objectCast<KRDDrawableInfo>(selected->objectAtIndex(1).get());
    if (!a || !b)
        return;
    // The upper drawable is the head's; with equal heights the first selected one.
    KRDDrawableInfo* info1 = a;
    KRDDrawableInfo* info2 = b;
    if (b->relativeGeometry()->center().y < a->relativeGeometry()->center().y)
        std::swap(info1, info2);

    const Ref<KRDConnectionLineInfo> line = p_createConnectionLineDrawable();
    if (!line)
        return;
    const Ref<KRDConnectionInfo> record = KRDConnectionInfo::initWithInfo1(info1, info2, line.get());
    if (!record)
        return;
    if (KRDConnectionStorage* registry = connectionStorage())
        registry->addConnectionInfo(record.get());

    selection->beginMultipleSelectionChanges();
    selection->deselectAll();
    selection->addToSelection(m_canvas->repForInfo(line.get()));
    selection->endMultipleSelectionChanges();

    if (UndoManager* manager = m_drawableStorage ? m_drawableStorage->undoManager() : nullptr) {
        const Ref<Bundle> bundle = Bundle::forClass(KRDConnectionController::staticClass());
        manager->setActionName(bundle ? bundle->localizedString(QStringLiteral("Connect"), QString())
                                      : QStringLiteral("Connect"));
    }
}

void KRDConnectionController::p_removeLine(KRDConnectionLineInfo& line)
{
    if (m_canvas)
        m_canvas->selectionController()->removeFromSelection(m_canvas->repForInfo(&line));
    KRDConnectionInfo* record = line.connectionInfo();
    KRDConnectionStorage* registry = connectionStorage();
    if (record && registry)
        registry->removeConnectionInfo(record);
}

Ref<Array> KRDConnectionController::removeConnectionLinesInInfos(const Array& drawables)
{
    std::vector<Ref<Object>> kept;
    for (const Ref<Object>& object : drawables.objects()) {
        if (auto* line = objectCast<KRDConnectionLineInfo>(object.get()))
            p_removeLine(*line);
        else
            kept.push_back(object);
    }
    return Array::make(std::move(kept));
}

std::vector<Ref<KRDDrawableRep>> KRDConnectionController::removeConnectionLinesInReps(const std::vector<Ref<KRDDrawableRep>>& reps)
{
    std::vector<Ref<KRDDrawableRep>> kept;
    for (const Ref<KRDDrawableRep>& rep : reps) {
        if (auto* line = rep ? objectCast<KRDConnectionLineInfo>(rep->info()) : nullptr)
            p_removeLine(*line);
        else
            kept.push_back(rep);
    }
    return kept;
}

void KRDConnectionController::removeConnectionsForInfo(KRDDrawableInfo* drawable)
{
    if (KRDConnectionStorage* registry = connectionStorage())
        registry->removeConnectionsForInfo(drawable);
}

void KRDConnectionController::p_drawableChanged(Notification& notification)
{
    auto* drawable = objectCast<KRDDrawableInfo>(notification.sender());
    KRDConnectionStorage* registry = connectionStorage();
    if (!drawable || !registry || !registry->isValidDrawableStorage(drawable->storage()))
        return;
    const Dictionary* userInfo = notification.userInfo();
    const Ref<Set> changed = userInfo ? objectCast<Set>(userInfo->objectForKey(KRDPropertiesChangedNotificationPropertiesKey)) : nullptr;
    if (!changed)
        return;
    if (!changed->intersectsSet(*KRDDrawableInfo::geometryProperties())
        && !changed->intersectsSet(*(objectCast<KRDShapeInfo>(drawable) ? KRDShapeInfo::propertiesAffectingExteriorWrap()
                                                                         : KRDDrawableInfo::propertiesAffectingExteriorWrap())))
        return;
    if (MutableArray* records = registry->connectionInfosForDrawable(drawable))
        invalidateLayoutForConnectionInfos(records);
}

void KRDConnectionController::invalidateLayoutForConnectionInfos(const Object* connectionInfos)
{
    if (!connectionInfos)
        return;
    std::vector<Ref<Object>> records;
    if (const auto* array = objectCast<const Array>(connectionInfos))
        records = array->objects();
    else if (const auto* set = objectCast<const Set>(connectionInfos))
        for (Object* member : *set)
            records.push_back(Ref<Object>::retain(member));
    bool wrongClass = false;
    for (const Ref<Object>& record : records)
        wrongClass = wrongClass || !record || !record->isKindOfClass(KRDConnectionInfo::staticClass());
    if (wrongClass)
        KRU_FAIL("wrong class for connection infos");
    if (!m_connectionInfosToUpdate) {
        m_connectionInfosToUpdate = MutableSet::make();
        RunLoop::current().performSelector(kUpdateConnections, this, nullptr, kUpdateOrder,
                                           {RunLoopMode::Default, RunLoopMode::EventTracking});
    }
    for (const Ref<Object>& record : records)
        if (record)
            m_connectionInfosToUpdate->addObject(record);
}

void KRDConnectionController::p_updateConnections()
{
    const Ref<MutableSet> pending = std::move(m_connectionInfosToUpdate);
    m_connectionInfosToUpdate = nullptr;
    if (!pending)
        return;
    for (Object* object : *pending) {
        if (auto* record = objectCast<KRDConnectionInfo>(object))
            record->update();
    }
}
