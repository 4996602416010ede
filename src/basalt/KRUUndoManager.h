#pragma once

#include "UndoManager.h"

#include <QString>

class KRUUndoData;
class KRUUndoObject;
class KRUUndoSession;
class KRUUndoStack;

/// Posted with the manager as sender when an edit must not be merged into the one before it.
extern const QString KRUUndoManagerStopCoalescingNotification; // "KRUUndoManagerStopCoalescingNotification"

/// The undo manager of every document. It speaks the platform undo manager's interface (so that
/// menus, text views and every caller of `UndoManager` work with it) but keeps its own history:
/// two `KRUUndoStack`s, one per direction.
///
/// - One undo step per user event: the first registration, group or action name of an event
///   opens an automatic group that the end of the event closes.
/// - A class-wide pending action name names the step open at the end of the event and follows
///   that step through undo and redo.
/// - `collapseCurrentGroupIntoPriorGroup()` merges the open step into the previous one (typing).
/// - Undo sessions bracket the registrations of several steps (`beginUndoSession…`).
/// - `setLevelsOfUndo()` limits the steps kept; the oldest go first.
///
/// While undoing, registrations go to the redo stack; otherwise (redoing included) to the undo
/// stack. Main thread only.
class KRUUndoManager : public UndoManager {
    TV_OBJECT(KRUUndoManager)
public:
    static Ref<KRUUndoManager> make();

    // Registration.
    void registerUndo(Object* target, Selector selector, Ref<Object> object) override;
    using UndoManager::registerUndo;
    /// Records `selector` for `target` with arguments converted to the types the target declares
    /// for it (numbers of each scalar type, points, sizes, rectangles, ranges, objects). Raises
    /// NSInternalInconsistencyException when the target has no such method and
    /// NSInvalidArgumentException when the count or a type does not fit; nothing is recorded then.
    void registerUndo(Object* target, Selector selector, const Ref<Object>* arguments, unsigned argumentCount);
    /// A message the manager answers itself is performed, not recorded.
    void forwardInvocation(Selector selector, Arguments arguments) override;

    // Grouping.
    void beginUndoGrouping() override;
    void endUndoGrouping() override;
    int groupingLevel() const override;
    unsigned levelsOfUndo() const override;
    void setLevelsOfUndo(unsigned levels) override;

    // Undo and redo.
    /// Closes the automatic group of the event first; raises NSInternalInconsistencyException
    /// when any other group is still open.
    void undo() override;
    void undoNestedGroup() override;
    void redo() override;
    bool canUndo() override;
    bool canRedo() override;
    bool isUndoingOrRedoing() const { return isUndoing() || isRedoing(); }

    // Action names and menu titles.
    void setActionName(const QString& name) override;
    QString undoActionName() const override;
    QString redoActionName() const override;
    /// From the strings table "UndoStrings" of this library: "&Undo %@" with the name, or "&Undo"
    /// when there is nothing named to undo. A missing entry gives its key.
    QString undoMenuItemTitle() override;
    QString redoMenuItemTitle() override;
    QString undoMenuTitleForUndoActionName(const QString& name) const override;
    QString redoMenuTitleForUndoActionName(const QString& name) const override;
    /// The name given to the step that is open at the end of the current event (null for none).
    static void setPendingActionName(const QString& name);
    static QString pendingActionName();

    // Removal.
    /// Empties both stacks, discarding any open group, and enables registration again.
    void removeAllActions() override;
    void removeAllActionsWithTarget(Object* target) override;

    // Coalescing.
    /// Merges the open top-level group into the step before it, unless coalescing was disabled
    /// for this event.
    void collapseCurrentGroupIntoPriorGroup();
    void disableCoalescingForCurrentEvent() noexcept { m_didDisableCoalescingForCurrentEvent = true; }
    bool didDisableCoalescingForCurrentEvent() const noexcept { return m_didDisableCoalescingForCurrentEvent; }
    /// The groups merged into the open one since a group was last closed going forward.
    unsigned coalescingUndoGroupCount() const noexcept { return unsigned(m_didCoalesceUndoGroupCount); }
    void postStopCoalescingNotification();
    /// Whether typing into `text` may join the newest step: its newest record (past end marks) is
    /// a one-object record of `object` with `text` as argument.
    bool shouldCoalesceTypingForText(const Object* text, const Object* object) const;

    /// Closes the automatic groups of every waiting manager now, as the end of an event does.
    void endTopLevelGroups();
    /// The manager whose record is being replayed at this moment, or null.
    static KRUUndoManager* currentUndoManager() noexcept;

    // Undo sessions.
    /// Begins a session; it becomes current with the next registration.
    void beginUndoSession(unsigned actionFlags, Ref<Object> undoSessionDelegate, Ref<Object> targetCookie);
    /// Drops a session not yet used, or records the end of the current one.
    void endUndoSession();
    /// Drops a session not yet used, or ends the current one so that replay never tells its
    /// delegate.
    void cancelUndoSession();
    void clearAnyPendingUndoSession();
    KRUUndoSession* pendingSession() const;
    KRUUndoSession* currentSession() const;

    QString description() const override;

protected:
    KRUUndoManager();
    ~KRUUndoManager() override;

    void registerInvocation(Ref<Invocation> invocation) override;
    void processEndOfEvent() override;

private:
    friend class KRUUndoStack;
    friend class KRUUndoSession;

    /// Where every record reaches a stack; takes the record over.
    void registerUndoObject(Ref<KRUUndoObject> record);
    /// Applies the pending action name to the open group and ends the event's coalescing switch.
    void processPendingData();
    void setPendingActionNameForUndo(const QString& name);
    void didCoalesceUndoGroup() noexcept { ++m_didCoalesceUndoGroupCount; }
    void setGroupIdentifier(const QString& identifier);
    KRUUndoStack& undoStack() const;
    KRUUndoStack& redoStack() const;
    /// The redo stack while undoing, the undo stack otherwise.
    KRUUndoStack& currentStack() const;
    void setPendingSession(Ref<KRUUndoSession> session);
    void setCurrentSession(Ref<KRUUndoSession> session);
    void registerEndUndoSession();
    static void setCurrentUndoManager(KRUUndoManager* manager) noexcept;

    bool m_didDisableCoalescingForCurrentEvent = false;
    Ref<KRUUndoData> m_undoData;
    int m_didCoalesceUndoGroupCount = 0;
};
