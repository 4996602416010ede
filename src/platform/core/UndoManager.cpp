#include "UndoManager.h"

#include "Exception.h"
#include "NotificationCenter.h"
#include "RunLoop.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace UndoManagerNotification {
const QString Checkpoint = QStringLiteral("NSUndoManagerCheckpointNotification");
const QString DidOpenUndoGroup = QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
const QString WillCloseUndoGroup = QStringLiteral("NSUndoManagerWillCloseUndoGroupNotification");
const QString WillUndoChange = QStringLiteral("NSUndoManagerWillUndoChangeNotification");
const QString DidUndoChange = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
const QString WillRedoChange = QStringLiteral("NSUndoManagerWillRedoChangeNotification");
const QString DidRedoChange = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
} // namespace UndoManagerNotification

namespace {

// The managers whose automatic group closes at the end of the current event. Retained, so that a
// manager is not destroyed while its group waits.
std::vector<Ref<UndoManager>>& waitingManagers()
{
    static std::vector<Ref<UndoManager>> managers;
    return managers;
}

bool& endsAfterRunLoopIterations()
{
    static bool afterIterations = false;
    return afterIterations;
}

// The order at which the run loop closes undo groups, among its other ordered performs.
constexpr unsigned CloseUndoGroupsOrder = 350000;

const Selector& processEndOfEventSelector()
{
    static const Selector selector("_processEndOfEventNotification:");
    return selector;
}

} // namespace

const Class& UndoManager::staticClass()
{
    // Closing an automatic group through the run loop is an ordered perform, so it is a method.
    static const Class* record = [] {
        auto* cls = new Class("UndoManager", &Object::staticClass());
        cls->addMethod(processEndOfEventSelector(), [](Object& self, const Arguments&) -> Ref<Object> {
            static_cast<UndoManager&>(self).processEndOfEvent();
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& UndoManager::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& undoManagerRegistration = UndoManager::staticClass();

void InvocationRecorder::perform(Selector selector, Arguments arguments) const
{
    m_manager->forwardInvocation(selector, std::move(arguments));
}

UndoManager::UndoManager() : m_runLoopModes{RunLoopMode::Default} {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Object* target, Selector selector, Ref<Object> object)
{
    if (!isUndoRegistrationEnabled())
        return;
    registerInvocation(Invocation::make(target, selector, {std::move(object)}));
}

InvocationRecorder UndoManager::prepareWithInvocationTarget(Object* target)
{
    m_preparedTarget = target;
    return InvocationRecorder(*this);
}

void UndoManager::forwardInvocation(Selector selector, Arguments arguments)
{
    if (!m_preparedTarget) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("forwardInvocation:: %1 0x%2 received forwarded invocation while invocation target is nil. "
                           "Call prepareWithInvocationTarget: before invoking %3")
                .arg(className())
                .arg(quintptr(this), 0, 16)
                .arg(selector.name()));
    }
    Object* target = std::exchange(m_preparedTarget, nullptr);
    if (!isUndoRegistrationEnabled())
        return;
    registerInvocation(Invocation::make(target, selector, std::move(arguments)));
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabledCount;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabledCount == 0) {
        raiseInvalidState(QStringLiteral("enableUndoRegistration"),
            QStringLiteral("enableUndoRegistration may only be invoked with matching call to disableUndoRegistration\n"));
    }
    --m_disabledCount;
}

QString UndoManager::undoMenuItemTitle()
{
    return undoMenuTitleForUndoActionName(canUndo() ? undoActionName() : QString());
}

QString UndoManager::redoMenuItemTitle()
{
    return redoMenuTitleForUndoActionName(canRedo() ? redoActionName() : QString());
}

QString UndoManager::undoMenuTitleForUndoActionName(const QString& name) const
{
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo %1").arg(name);
}

QString UndoManager::redoMenuTitleForUndoActionName(const QString& name) const
{
    return name.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo %1").arg(name);
}

void UndoManager::removeAllActions()
{
    m_preparedTarget = nullptr;
    m_undoing = false;
    m_redoing = false;
    m_disabledCount = 0;
    if (m_eventGroupOpen)
        withdrawEventGrouping();
}

void UndoManager::prepareEventGrouping()
{
    if (!m_groupsByEvent || m_eventGroupOpen || groupingLevel() != 0)
        return;
    m_eventGroupOpen = true; // first, so that the nested call below does not open a second group
    beginUndoGrouping();
    scheduleEndOfEvent();
}

void UndoManager::scheduleEndOfEvent()
{
    // The run loop closes the waiting groups at the end of every top-level event; the hook is
    // installed with the first group that waits for it and stays for the process.
    if (endsAfterRunLoopIterations()) {
        RunLoop::current().performSelector(processEndOfEventSelector(), this, nullptr, CloseUndoGroupsOrder, m_runLoopModes);
        return;
    }
    [[maybe_unused]] static const int hook = RunLoop::addEndOfEventHook([] { UndoManager::endTopLevelGroupings(); });
    auto& managers = waitingManagers();
    if (std::none_of(managers.begin(), managers.end(), [this](const Ref<UndoManager>& m) { return m.get() == this; }))
        managers.push_back(Ref<UndoManager>::retain(this));
}

void UndoManager::withdrawEventGrouping()
{
    m_eventGroupOpen = false;
    // Withdrawn both ways: the switch may have changed since the closing was scheduled.
    RunLoop::current().cancelPerformSelector(processEndOfEventSelector(), this, nullptr);
    auto& managers = waitingManagers();
    auto it = std::find_if(managers.begin(), managers.end(), [this](const Ref<UndoManager>& m) { return m.get() == this; });
    if (it == managers.end())
        return;
    Ref<UndoManager> keep = std::move(*it); // released after the list is consistent again
    managers.erase(it);
}

void UndoManager::processEndOfEvent()
{
    if (!m_eventGroupOpen || !m_groupsByEvent)
        return;
    m_eventGroupOpen = false;
    endUndoGrouping();
}

void UndoManager::endTopLevelGroupings()
{
    std::vector<Ref<UndoManager>> managers = std::exchange(waitingManagers(), {});
    // Every waiting manager is closed even when one of them throws: one left out would keep its
    // group open and swallow the registrations of all the events that follow.
    std::exception_ptr failure;
    for (const Ref<UndoManager>& manager : managers) {
        try {
            manager->processEndOfEvent();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void UndoManager::setEndsTopLevelGroupingsAfterRunLoopIterations(bool afterIterations)
{
    endsAfterRunLoopIterations() = afterIterations;
}

bool UndoManager::endsTopLevelGroupingsAfterRunLoopIterations()
{
    return endsAfterRunLoopIterations();
}

void UndoManager::postCheckpointNotification()
{
    if (m_postingCheckpoint)
        return;
    m_postingCheckpoint = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_postingCheckpoint};
    postNotification(UndoManagerNotification::Checkpoint);
}

void UndoManager::postNotification(const QString& name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

void UndoManager::raiseInvalidState(const QString& operation, const QString& detail) const
{
    raiseException(ExceptionName::InternalInconsistency,
        QStringLiteral("%1: %2 0x%3 is in invalid state, %4").arg(operation, className()).arg(quintptr(this), 0, 16).arg(detail));
}
