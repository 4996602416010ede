#include "KRUUndoSession.h"

#include "KRUAssert.h"
#include "KRUUndoManager.h"
#include "KRUUndoSessionDelegate.h"
#include "KRUUndoStack.h"

#include "Null.h"

namespace {

const Selector& beginUndoSelector()
{
    static const Selector selector("beginUndo:");
    return selector;
}

const Selector& endUndoSelector()
{
    static const Selector selector("endUndo:");
    return selector;
}

} // namespace

const Class& KRUUndoSession::staticClass()
{
    // The session's two records replay it by selector.
    static const Class* record = [] {
        auto* cls = new Class("KRUUndoSession", &Object::staticClass());
        cls->addMethod(beginUndoSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUUndoSession&>(self).beginUndo(arguments.empty() ? nullptr : arguments[0].get());
            return nullptr;
        });
        cls->addMethod(endUndoSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUUndoSession&>(self).endUndo(arguments.empty() ? nullptr : arguments[0].get());
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& KRUUndoSession::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& kruUndoSessionRegistration = KRUUndoSession::staticClass();

KRUUndoSession::~KRUUndoSession() = default;

Ref<KRUUndoSession> KRUUndoSession::make()
{
    return Ref<KRUUndoSession>::adopt(new KRUUndoSession);
}

KRUUndoSessionDelegate* KRUUndoSession::delegate() const
{
    return dynamic_cast<KRUUndoSessionDelegate*>(m_undoSessionDelegate.get());
}

void KRUUndoSession::beginUndo(Object*)
{
    KRU_ASSERT(m_undoManager, "No undo manager.");
    if (!m_undoManager)
        return;
    KRUUndoManager& manager = *m_undoManager;
    const Ref<KRUUndoSession> self = Ref<KRUUndoSession>::retain(this);
    manager.setCurrentSession(self);
    manager.setPendingSession(nullptr);
    if (manager.isUndoingOrRedoing()) {
        if (KRUUndoSessionDelegate* sessionDelegate = delegate())
            sessionDelegate->beginUndoSessionWithTargetCookie(m_targetCookie.get(), m_actionFlags);
    }
    manager.registerUndo(this, endUndoSelector(), nullptr);
    KRU_ASSERT(manager.currentSession() == this, "Bad current session.");
}

void KRUUndoSession::endUndo(Object*)
{
    KRU_ASSERT(m_undoManager, "No undo manager.");
    if (!m_undoManager)
        return;
    KRUUndoManager& manager = *m_undoManager;
    const Ref<KRUUndoSession> self = Ref<KRUUndoSession>::retain(this);
    if (manager.isUndoingOrRedoing()) {
        KRUUndoSessionDelegate* sessionDelegate = delegate();
        KRU_ASSERT(sessionDelegate, "No delegate.");
        if (sessionDelegate)
            sessionDelegate->endUndoSessionWithTargetCookie(m_targetCookie.get(), m_actionFlags);
    }
    runSessionActions(manager.isUndoing() ? manager.redoStack() : manager.undoStack());
    manager.registerUndo(this, beginUndoSelector(), Null::ref());
    manager.setCurrentSession(nullptr);
}

void KRUUndoSession::runSessionActions(KRUUndoStack&) {}
