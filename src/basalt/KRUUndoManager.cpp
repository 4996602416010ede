#include "KRUUndoManager.h"

#include "KRUAssert.h"
#include "KRUUndoData.h"
#include "KRUUndoInvocation.h"
#include "KRUUndoLightInvocation.h"
#include "KRUUndoObject.h"
#include "KRUUndoSession.h"
#include "KRUUndoStack.h"

#include "Array.h"
#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "MethodSignature.h"
#include "Number.h"
#include "String.h"
#include "StringNumbers.h"
#include "Value.h"

const QString KRUUndoManagerStopCoalescingNotification = QStringLiteral("KRUUndoManagerStopCoalescingNotification");

namespace {

const Selector& setPendingActionNameForUndoSelector()
{
    static const Selector selector("setPendingActionNameForUndo:");
    return selector;
}

KRUUndoManager*& currentManager()
{
    static KRUUndoManager* manager = nullptr;
    return manager;
}

QString& pendingName()
{
    static QString name;
    return name;
}

QString localizedUndoString(const QString& key)
{
    // This library's own bundle; without it (or without the entry) the key is the text.
    static const Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("Basalt"));
    if (!bundle)
        return key;
    return bundle->localizedString(key, QString(), QStringLiteral("UndoStrings"));
}

/// Restores a flag of the manager when a replay ends by an exception, so that one failing record
/// does not leave every later registration going the wrong way.
template <class Cleanup>
class OnUnwind {
public:
    explicit OnUnwind(Cleanup cleanup) : m_cleanup(std::move(cleanup)), m_exceptions(std::uncaught_exceptions()) {}
    ~OnUnwind()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_cleanup();
    }
    OnUnwind(const OnUnwind&) = delete;
    OnUnwind& operator=(const OnUnwind&) = delete;

private:
    Cleanup m_cleanup;
    int m_exceptions;
};

} // namespace

const Class& KRUUndoManager::staticClass()
{
    // The record that carries a pending action name through undo and redo replays by selector.
    static const Class* record = [] {
        auto* cls = new Class("KRUUndoManager", &UndoManager::staticClass());
        cls->addMethod(setPendingActionNameForUndoSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            const auto* name = arguments.empty() ? nullptr : objectCast<String>(arguments[0].get());
            static_cast<KRUUndoManager&>(self).setPendingActionNameForUndo(name ? name->string() : QString());
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& KRUUndoManager::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& kruUndoManagerRegistration = KRUUndoManager::staticClass();

KRUUndoManager::KRUUndoManager() : m_undoData(KRUUndoData::make()) {}

KRUUndoManager::~KRUUndoManager() = default;

Ref<KRUUndoManager> KRUUndoManager::make()
{
    return Ref<KRUUndoManager>::adopt(new KRUUndoManager);
}

KRUUndoStack& KRUUndoManager::undoStack() const
{
    return *m_undoData->undoStack;
}

KRUUndoStack& KRUUndoManager::redoStack() const
{
    return *m_undoData->redoStack;
}

KRUUndoStack& KRUUndoManager::currentStack() const
{
    return isUndoing() ? redoStack() : undoStack();
}

// Registration

void KRUUndoManager::registerUndo(Object* target, Selector selector, Ref<Object> object)
{
    registerUndoObject(KRUUndoLightInvocation::make(target, selector, std::move(object)));
}

void KRUUndoManager::registerInvocation(Ref<Invocation> invocation)
{
    // The record carries the target; the invocation keeps only the message and its arguments.
    Object* target = invocation->target();
    invocation->setTarget(nullptr);
    registerUndoObject(KRUUndoInvocation::make(target, std::move(invocation)));
}

void KRUUndoManager::forwardInvocation(Selector selector, Arguments arguments)
{
    if (respondsToSelector(selector)) {
        perform(selector, arguments);
        return;
    }
    UndoManager::forwardInvocation(selector, std::move(arguments));
}

void KRUUndoManager::registerUndoObject(Ref<KRUUndoObject> record)
{
    if (!isUndoRegistrationEnabled())
        return;
    prepareEventGrouping();
    if (const Ref<KRUUndoSession> pending = m_undoData->pendingSession) {
        KRU_ASSERT(!m_undoData->currentSession, "Current session should be nil - begin called without calling end.");
        pending->beginUndo(nullptr);
    }
    if (currentStack().nestingLevel() == 0)
        raiseInvalidState(QStringLiteral("registerUndoObject:"), QStringLiteral("must begin a group before registering undo\n"));
    // Only a record that is taken makes the redo steps stale.
    if (!isUndoingOrRedoing())
        redoStack().removeAllObjects();
    currentStack().push(std::move(record));
}

namespace {

Ref<Object> convertedArgument(const Ref<Object>& object, const QString& type)
{
    const QChar code = type.isEmpty() ? QChar() : type.at(0);
    const auto* number = objectCast<Number>(object.get());
    const auto* string = objectCast<String>(object.get());
    // A message to nil answers 0; a string answers its numeric value; anything else must answer
    // the accessor itself.
    auto integer = [&](const char* accessor) -> long long {
        if (number)
            return number->longLongValue();
        if (!object)
            return 0;
        if (string)
            return StringNumbers::integerValue(string->string());
        const Ref<Number> answer = objectCast<Number>(object->perform(Selector(accessor)));
        return answer ? answer->longLongValue() : 0;
    };
    auto real = [&](const char* accessor) -> double {
        if (number)
            return number->doubleValue();
        if (!object)
            return 0;
        if (string)
            return StringNumbers::doubleValue(string->string());
        const Ref<Number> answer = objectCast<Number>(object->perform(Selector(accessor)));
        return answer ? answer->doubleValue() : 0;
    };

    switch (code.unicode()) {
    case 'c':
    case 'C': {
        if (number)
            return code == QLatin1Char('c') ? Number::fromChar(number->charValue()) : Number::fromUnsignedChar(number->unsignedCharValue());
        bool value = false;
        if (string)
            value = StringNumbers::boolValue(string->string());
        else if (object)
            value = bool(integer("boolValue"));
        return code == QLatin1Char('c') ? Number::fromChar(value) : Number::fromUnsignedChar(value);
    }
    case 's':
        return Number::fromShort(std::int16_t(integer("shortValue")));
    case 'S':
        return Number::fromUnsignedShort(std::uint16_t(integer("unsignedShortValue")));
    case 'i':
    case '!':
        return Number::fromInt(std::int32_t(integer("intValue")));
    case 'I':
        return Number::fromUnsignedInt(std::uint32_t(integer("unsignedIntValue")));
    case 'l':
        return Number::fromLong(std::int32_t(integer("longValue")));
    case 'L':
        return Number::fromUnsignedLong(std::uint32_t(integer("unsignedLongValue")));
    case 'q':
        return Number::fromLongLong(integer("longLongValue"));
    case 'Q':
        return Number::fromUnsignedLongLong((unsigned long long)integer("unsignedLongLongValue"));
    case 'f':
        return Number::fromFloat(float(real("floatValue")));
    case 'd':
        return Number::fromDouble(real("doubleValue"));
    case '@':
    case '#':
        return object;
    case '{': {
        const auto* value = objectCast<Value>(object.get());
        if (value) {
            switch (value->kind()) {
            case Value::Kind::Point:
                return Value::fromPoint(value->pointValue());
            case Value::Kind::Size:
                return Value::fromSize(value->sizeValue());
            case Value::Kind::Rect:
                return Value::fromRect(value->rectValue());
            case Value::Kind::Range:
                return Value::fromRange(value->rangeValue());
            case Value::Kind::AffineTransform:
                break;
            }
        }
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Encountered an unknown struct argument in -registerUndoWithTarget:selector:arguments:; "
                           "only NSSize, NSRect, NSPoint or NSRange structs are permitted."));
    }
    default:
        break;
    }
    raiseException(ExceptionName::InvalidArgument,
        QStringLiteral("Encountered unhandled type %1 in -registerUndoWithTarget:selector:arguments:").arg(type));
}

} // namespace

void KRUUndoManager::registerUndo(Object* target, Selector selector, const Ref<Object>* arguments, unsigned argumentCount)
{
    const Ref<MethodSignature> signature = MethodSignature::forTarget(target, selector);
    if (!signature) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("Could not get a signature for selector %1").arg(selector.name()));
    }
    Arguments given(arguments, arguments + argumentCount);
    if (int(argumentCount) + 2 != signature->numberOfArguments()) {
        raiseException(ExceptionName::InvalidArgument,
            formatted("Mismatch between selector %@ and argument array %@ passed to "
                      "-registerUndoWithTarget:selector:arguments:",
                selector.name(), Array::make(given)));
    }
    Arguments converted;
    converted.reserve(argumentCount);
    for (unsigned index = 0; index < argumentCount; ++index)
        converted.push_back(convertedArgument(given[index], signature->argumentType(int(index) + 2)));
    registerUndoObject(KRUUndoInvocation::make(target, Invocation::make(nullptr, selector, std::move(converted))));
}

// Grouping

void KRUUndoManager::beginUndoGrouping()
{
    if (!isUndoRegistrationEnabled())
        return;
    const bool forward = !isUndoingOrRedoing();
    if (forward)
        prepareEventGrouping();
    // The automatic group of an event opens without a checkpoint.
    if (!(groupsByEvent() && currentStack().nestingLevel() == 0))
        postCheckpointNotification();
    currentStack().markBegin();
    if (forward)
        postNotification(UndoManagerNotification::DidOpenUndoGroup);
}

void KRUUndoManager::endUndoGrouping()
{
    if (!isUndoRegistrationEnabled())
        return;
    postCheckpointNotification();
    if (currentStack().nestingLevel() == 0)
        raiseInvalidState(QStringLiteral("endUndoGrouping"), QStringLiteral("endUndoGrouping called with no matching begin\n"));
    if (!isUndoingOrRedoing()) {
        postNotification(UndoManagerNotification::WillCloseUndoGroup);
        m_didCoalesceUndoGroupCount = 0;
    }
    currentStack().markEnd();
}

int KRUUndoManager::groupingLevel() const
{
    return int(currentStack().nestingLevel());
}

unsigned KRUUndoManager::levelsOfUndo() const
{
    return undoStack().max();
}

void KRUUndoManager::setLevelsOfUndo(unsigned levels)
{
    undoStack().setMax(levels);
}

void KRUUndoManager::processEndOfEvent()
{
    if (!isEventGroupOpen() || !groupsByEvent())
        return;
    const Ref<KRUUndoManager> self = Ref<KRUUndoManager>::retain(this);
    processPendingData();
    UndoManager::processEndOfEvent();
}

void KRUUndoManager::processPendingData()
{
    if (!pendingName().isNull()) {
        const QString name = std::exchange(pendingName(), QString());
        setActionName(name);
        registerUndo(this, setPendingActionNameForUndoSelector(), String::make(name));
    }
    m_didDisableCoalescingForCurrentEvent = false;
}

void KRUUndoManager::setPendingActionNameForUndo(const QString& name)
{
    KRU_ASSERT(isUndoingOrRedoing(), "Not to be called except from Undo.");
    pendingName() = name;
}

void KRUUndoManager::endTopLevelGroups()
{
    KRU_ASSERT(groupingLevel() == 1, "Attempt to end top level undo groups, but our grouping level wasn't 1!");
    UndoManager::endTopLevelGroupings();
}

KRUUndoManager* KRUUndoManager::currentUndoManager() noexcept
{
    return currentManager();
}

void KRUUndoManager::setCurrentUndoManager(KRUUndoManager* manager) noexcept
{
    currentManager() = manager;
}

// Undo and redo

void KRUUndoManager::undo()
{
    postCheckpointNotification();
    clearAnyPendingUndoSession();
    if (isEventGroupOpen() && undoStack().nestingLevel() == 1) {
        endUndoGrouping();
        withdrawEventGrouping();
    }
    if (undoStack().nestingLevel() != 0)
        raiseInvalidState(QStringLiteral("undo"), QStringLiteral("undo was called with too many nested undo groups"));
    undoNestedGroup();
}

void KRUUndoManager::undoNestedGroup()
{
    postCheckpointNotification();
    setUndoing(true);
    if (!undoStack().topUndoObject()) {
        setUndoing(false);
        return;
    }
    if (!undoStack().topUndoObject()->isEndMark()) {
        setUndoing(false);
        raiseInvalidState(QStringLiteral("undoNestedGroup"), QStringLiteral("call endUndoGrouping before calling this method\n"));
    }
    const Ref<KRUUndoManager> self = Ref<KRUUndoManager>::retain(this);
    postNotification(UndoManagerNotification::WillUndoChange);
    const unsigned redoLevel = redoStack().nestingLevel();
    OnUnwind unwind([this, redoLevel] {
        if (redoStack().nestingLevel() > redoLevel)
            endUndoGrouping();
        setUndoing(false);
    });
    beginUndoGrouping();
    if (isUndoRegistrationEnabled())
        redoStack().setGroupIdentifier(undoStack().groupIdentifier());
    undoStack().popAndInvoke(*this);
    processPendingData();
    endUndoGrouping();
    postNotification(UndoManagerNotification::DidUndoChange);
    setUndoing(false);
}

void KRUUndoManager::redo()
{
    if (!canRedo())
        return;
    clearAnyPendingUndoSession();
    setRedoing(true);
    if (!redoStack().topUndoObject()) {
        setRedoing(false);
        return;
    }
    if (!redoStack().topUndoObject()->isEndMark()) {
        setRedoing(false);
        raiseInvalidState(QStringLiteral("redo"), QStringLiteral("do not invoke this method while undoing\n"));
    }
    const Ref<KRUUndoManager> self = Ref<KRUUndoManager>::retain(this);
    postNotification(UndoManagerNotification::WillRedoChange);
    const unsigned undoLevel = undoStack().nestingLevel();
    OnUnwind unwind([this, undoLevel] {
        if (undoStack().nestingLevel() > undoLevel)
            endUndoGrouping();
        setRedoing(false);
    });
    beginUndoGrouping();
    if (isUndoRegistrationEnabled())
        undoStack().setGroupIdentifier(redoStack().groupIdentifier());
    redoStack().popAndInvoke(*this);
    processPendingData();
    postCheckpointNotification();
    endUndoGrouping();
    postNotification(UndoManagerNotification::DidRedoChange);
    setRedoing(false);
}

bool KRUUndoManager::canUndo()
{
    return undoStack().count() > 0;
}

bool KRUUndoManager::canRedo()
{
    postCheckpointNotification();
    return redoStack().count() > 0;
}

// Action names

void KRUUndoManager::setActionName(const QString& name)
{
    setGroupIdentifier(name);
}

void KRUUndoManager::setGroupIdentifier(const QString& identifier)
{
    if (identifier.isNull() || !isUndoRegistrationEnabled())
        return;
    prepareEventGrouping();
    if (currentStack().nestingLevel() == 0)
        raiseInvalidState(QStringLiteral("setGroupIdentifier:"), QStringLiteral("must begin a group before registering undo\n"));
    currentStack().setGroupIdentifier(identifier);
}

QString KRUUndoManager::undoActionName() const
{
    const QString name = undoStack().groupIdentifier();
    return name.isNull() ? QStringLiteral("") : name;
}

QString KRUUndoManager::redoActionName() const
{
    const QString name = redoStack().groupIdentifier();
    return name.isNull() ? QStringLiteral("") : name;
}

QString KRUUndoManager::undoMenuItemTitle()
{
    if (canUndo()) {
        const QString name = undoActionName();
        if (!name.isEmpty())
            return undoMenuTitleForUndoActionName(name);
    }
    return localizedUndoString(QStringLiteral("&Undo"));
}

QString KRUUndoManager::redoMenuItemTitle()
{
    if (canRedo()) {
        const QString name = redoActionName();
        if (!name.isEmpty())
            return redoMenuTitleForUndoActionName(name);
    }
    return localizedUndoString(QStringLiteral("&Redo"));
}

QString KRUUndoManager::undoMenuTitleForUndoActionName(const QString& name) const
{
    return formatted(localizedUndoString(QStringLiteral("&Undo %@")), name);
}

QString KRUUndoManager::redoMenuTitleForUndoActionName(const QString& name) const
{
    return formatted(localizedUndoString(QStringLiteral("&Redo %@")), name);
}

void KRUUndoManager::setPendingActionName(const QString& name)
{
    pendingName() = name;
}

QString KRUUndoManager::pendingActionName()
{
    return pendingName();
}

// Removal

void KRUUndoManager::removeAllActions()
{
    const Ref<KRUUndoManager> self = Ref<KRUUndoManager>::retain(this);
    undoStack().removeAllObjects();
    redoStack().removeAllObjects();
    UndoManager::removeAllActions();
}

void KRUUndoManager::removeAllActionsWithTarget(Object* target)
{
    undoStack().removeAllObjectsWithTarget(target);
    redoStack().removeAllObjectsWithTarget(target);
}

// Coalescing

void KRUUndoManager::collapseCurrentGroupIntoPriorGroup()
{
    if (m_didDisableCoalescingForCurrentEvent)
        return;
    KRU_ASSERT(!isUndoingOrRedoing(), "Only call in the forward case.");
    KRU_ASSERT(groupingLevel() > 0, "Only call when we have an open group.");
    undoStack().collapseCurrentGroupIntoPriorGroup(*this);
}

void KRUUndoManager::postStopCoalescingNotification()
{
    postNotification(KRUUndoManagerStopCoalescingNotification);
}

bool KRUUndoManager::shouldCoalesceTypingForText(const Object* text, const Object* object) const
{
    for (const KRUUndoObject* record = undoStack().topUndoObject(); record; record = record->next()) {
        if (record->isEndMark())
            continue;
        const auto* light = objectCast<const KRUUndoLightInvocation>(record);
        return light && light->target() == object && light->argument() == text;
    }
    return false;
}

// Undo sessions

void KRUUndoManager::beginUndoSession(unsigned actionFlags, Ref<Object> undoSessionDelegate, Ref<Object> targetCookie)
{
    KRU_ASSERT(!isUndoingOrRedoing(), "Only call in the forward case.");
    KRU_ASSERT(!m_undoData->pendingSession && !m_undoData->currentSession, "begin called without end.");
    const Ref<KRUUndoSession> session = KRUUndoSession::make();
    session->setUndoManager(this);
    session->setActionFlags(actionFlags);
    session->setTargetCookie(std::move(targetCookie));
    session->setUndoSessionDelegate(std::move(undoSessionDelegate));
    setPendingSession(session);
}

void KRUUndoManager::endUndoSession()
{
    KRU_ASSERT(!isUndoingOrRedoing(), "Only call in the forward case.");
    setPendingSession(nullptr);
    if (m_undoData->currentSession)
        registerEndUndoSession();
}

void KRUUndoManager::cancelUndoSession()
{
    KRU_ASSERT(!isUndoingOrRedoing(), "Only call in the forward case.");
    if (m_undoData->pendingSession) {
        setPendingSession(nullptr);
        return;
    }
    setPendingSession(nullptr);
    const Ref<KRUUndoSession> session = m_undoData->currentSession;
    if (!session)
        return;
    registerEndUndoSession();
    currentStack().deactivateUndoSession(session.get(), *this);
}

void KRUUndoManager::clearAnyPendingUndoSession()
{
    setPendingSession(nullptr);
}

void KRUUndoManager::registerEndUndoSession()
{
    if (!isUndoRegistrationEnabled())
        return;
    KRUUndoStack& stack = currentStack();
    KRUUndoObject* top = stack.topUndoObject();
    KRU_ASSERT(!m_undoData->pendingSession, "Pending session should be nil - end called prior to begin.");
    KRU_ASSERT(m_undoData->currentSession, "No current session.");
    KRU_ASSERT(!(top && top->isBeginMark()), "Should not be ending a session at the beginning of an undo group.");
    const Ref<KRUUndoSession> session = m_undoData->currentSession;
    if (!session)
        return;
    // The end belongs inside the last step: open it for the moment.
    Ref<KRUUndoObject> endMark;
    if (top && top->isEndMark())
        endMark = stack.popUndoObject();
    session->endUndo(nullptr);
    if (endMark)
        stack.push(std::move(endMark));
}

KRUUndoSession* KRUUndoManager::pendingSession() const
{
    return m_undoData->pendingSession.get();
}

KRUUndoSession* KRUUndoManager::currentSession() const
{
    return m_undoData->currentSession.get();
}

void KRUUndoManager::setPendingSession(Ref<KRUUndoSession> session)
{
    m_undoData->pendingSession = std::move(session);
}

void KRUUndoManager::setCurrentSession(Ref<KRUUndoSession> session)
{
    m_undoData->currentSession = std::move(session);
}

QString KRUUndoManager::description() const
{
    return formatted("(%@*) %p (%s)\n", className(), static_cast<const void*>(this),
               isUndoRegistrationEnabled() ? "enabled" : "disabled")
        + QStringLiteral("Redo stack:\n") + redoStack().description() + QStringLiteral("Undo stack:\n")
        + undoStack().description();
}
