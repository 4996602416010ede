#pragma once

#include "Object.h"

#include <QString>

class KRUUndoSession;
class KRUUndoStack;

/// One record of an undo stack: a mark that opens or closes a group, or a message to replay.
///
/// Records form a doubly linked chain owned by their stack (one count each). `next()` leads to the
/// older record; `previous()` to the newer one, except on the newest record, whose `previous()` is
/// the oldest record of the stack, so that the bottom is one step from the top (a record alone in
/// its stack points to itself).
///
/// The target is not retained, since a history must not keep the objects it acts on alive, except
/// when it is an undo session: a session lives only in the records it leaves.
///
/// A deactivated record stays in its chain but is skipped on replay, and a deactivated mark no
/// longer counts as a mark; this is how merged groups and cancelled sessions are kept.
class KRUUndoObject : public Object {
    TV_OBJECT(KRUUndoObject)
public:
    static Ref<KRUUndoObject> make(Object* target = nullptr);

    Object* target() const noexcept { return m_target; }
    /// Retains a session target (and releases a session it held before); any other target is a
    /// plain reference.
    void setTarget(Object* target);
    bool isUndoSessionTarget() const noexcept { return m_isUndoSessionTarget; }

    /// The record's argument and selector; none in the base class.
    virtual Object* argument() const { return nullptr; }
    virtual Selector selector() const { return {}; }

    bool isDeactivated() const noexcept { return m_isDeactivated; }
    void setIsDeactivated(bool deactivated) noexcept { m_isDeactivated = deactivated; }

    virtual bool isBeginMark() const { return false; }
    virtual bool isEndMark() const { return false; }
    virtual bool isDeactivatedBeginMark() const { return false; }
    virtual bool isDeactivatedEndMark() const { return false; }

    /// Replays the record. `session` is the undo session being replayed, or null. The base class
    /// does nothing when deactivated and raises NSInternalInconsistencyException otherwise.
    virtual void invoke(KRUUndoSession* session);
    /// Told when the record is dropped from its stack (not when it is popped for replay).
    virtual void willBePruned() {}

    KRUUndoObject* next() const noexcept { return m_next; }
    KRUUndoObject* previous() const noexcept { return m_previous; }

protected:
    explicit KRUUndoObject(Object* target = nullptr);
    ~KRUUndoObject() override;

    /// "<class name> 0x<address>" of an object, or "nil 0x0", as the record descriptions show them.
    static QString classAndAddress(const Object* object);

private:
    friend class KRUUndoStack;

    KRUUndoObject* m_next = nullptr;
    KRUUndoObject* m_previous = nullptr;
    bool m_isUndoSessionTarget = false;
    Object* m_target = nullptr;
    bool m_isDeactivated = false;
};
