#pragma once

#include "Object.h"

class KRUUndoManager;
class KRUUndoSessionDelegate;
class KRUUndoStack;

/// A stretch of registrations, possibly over several undo steps, whose replay is announced to a
/// delegate once on entering and once on leaving.
///
/// A session leaves two records of its own: before its first registration one that ends the
/// session when replayed ("endUndo:"), after its last one that begins it ("beginUndo:" with the
/// null object). Replay meets them in the other order, so the session is current, and every
/// record replayed meanwhile sees it, from one to the other. The records retain the session.
class KRUUndoSession : public Object {
    TV_OBJECT(KRUUndoSession)
public:
    /// The flag by which a session forbids merging its steps.
    static constexpr unsigned CannotCoalesceFlag = 2;

    static Ref<KRUUndoSession> make();

    /// Enters the session: it becomes the manager's current one, the delegate hears of it during a
    /// replay, and the record that ends it on replay is registered. The argument is ignored.
    void beginUndo(Object* argument);
    /// Leaves the session: the delegate hears of it during a replay, the record that begins it on
    /// replay is registered, and the manager has no current session afterwards.
    void endUndo(Object* argument);
    /// Called with the stack that receives the session's next record; nothing in this class.
    virtual void runSessionActions(KRUUndoStack& stack);
    bool canCoalesce() const noexcept { return (m_actionFlags & CannotCoalesceFlag) == 0; }

    KRUUndoManager* undoManager() const noexcept { return m_undoManager; }
    void setUndoManager(KRUUndoManager* manager) noexcept { m_undoManager = manager; }
    unsigned actionFlags() const noexcept { return m_actionFlags; }
    void setActionFlags(unsigned flags) noexcept { m_actionFlags = flags; }
    Object* targetCookie() const noexcept { return m_targetCookie.get(); }
    void setTargetCookie(Ref<Object> cookie) { m_targetCookie = std::move(cookie); }
    /// The delegate object (retained); it is told only when it adopts `KRUUndoSessionDelegate`.
    Object* undoSessionDelegate() const noexcept { return m_undoSessionDelegate.get(); }
    void setUndoSessionDelegate(Ref<Object> delegate) { m_undoSessionDelegate = std::move(delegate); }

protected:
    KRUUndoSession() = default;
    ~KRUUndoSession() override;

private:
    KRUUndoSessionDelegate* delegate() const;

    Ref<Object> m_undoSessionDelegate;
    Ref<Object> m_targetCookie;
    unsigned m_actionFlags = 0;
    KRUUndoManager* m_undoManager = nullptr;
};
