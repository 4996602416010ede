#pragma once

#include "Invocation.h"
#include "InvocationRecorder.h"
#include "Object.h"

#include <QString>
#include <QStringList>

/// The names of the notifications an undo manager posts on the default centre, with itself as
/// sender and no user info. The values are the texts observers have always matched on.
namespace UndoManagerNotification {
extern const QString Checkpoint;         // "NSUndoManagerCheckpointNotification"
extern const QString DidOpenUndoGroup;   // "NSUndoManagerDidOpenUndoGroupNotification"
extern const QString WillCloseUndoGroup; // "NSUndoManagerWillCloseUndoGroupNotification"
extern const QString WillUndoChange;     // "NSUndoManagerWillUndoChangeNotification"
extern const QString DidUndoChange;      // "NSUndoManagerDidUndoChangeNotification"
extern const QString WillRedoChange;     // "NSUndoManagerWillRedoChangeNotification"
extern const QString DidRedoChange;      // "NSUndoManagerDidRedoChangeNotification"
} // namespace UndoManagerNotification

/// The interface every undo manager speaks, and the state and behaviour they share.
///
/// A subclass keeps the undo and redo history (how it stores groups is its own affair) and
/// implements grouping, undo, redo, action names and removal. The base keeps the switches: the
/// registration-disabled count, the undoing and redoing flags, the levels limit, whether changes
/// are grouped by event and the run-loop modes; it turns registrations (by selector or through
/// `prepareWithInvocationTarget`) into `Invocation`s handed to `registerInvocation`, gives the
/// default menu titles, and opens and closes the automatic group of each event.
///
/// Grouping by event: a subclass calls `prepareEventGrouping()` before a registration lands. When
/// groups-by-event is on and no group is open, that opens a group and puts the manager on the
/// list of managers whose group closes at the end of the current top-level event; the run loop's
/// end-of-event hook calls `endTopLevelGroupings()`, which runs `processEndOfEvent()` on each
/// (a manager on the list is retained until then).
///
/// Main thread only, like the events it groups.
class UndoManager : public Object {
    TV_OBJECT(UndoManager)
public:
    // Registration. Each is dropped while registration is disabled.

    /// Records that `selector` is to be sent to `target` (not retained) with `object` (retained).
    virtual void registerUndo(Object* target, Selector selector, Ref<Object> object);
    /// Stores the target (not retained) for the next message sent to the answered recorder.
    virtual InvocationRecorder prepareWithInvocationTarget(Object* target);
    /// Records a message for the prepared target and forgets the target. Raises
    /// NSInternalInconsistencyException when no target is prepared.
    virtual void forwardInvocation(Selector selector, Arguments arguments);
    Object* preparedTarget() const noexcept { return m_preparedTarget; }

    virtual void disableUndoRegistration();
    /// Raises NSInternalInconsistencyException, leaving the count at 0, when not disabled.
    virtual void enableUndoRegistration();
    virtual bool isUndoRegistrationEnabled() const { return m_disabledCount == 0; }

    // Grouping.
    virtual void beginUndoGrouping() = 0;
    virtual void endUndoGrouping() = 0;
    /// 0 when no group is open, 1 inside the outermost group.
    virtual int groupingLevel() const = 0;
    virtual bool groupsByEvent() const { return m_groupsByEvent; }
    virtual void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }
    virtual QStringList runLoopModes() const { return m_runLoopModes; }
    virtual void setRunLoopModes(const QStringList& modes) { m_runLoopModes = modes; }
    /// The most undo steps kept; 0 (the default) keeps all.
    virtual unsigned levelsOfUndo() const { return m_levelsOfUndo; }
    virtual void setLevelsOfUndo(unsigned levels) { m_levelsOfUndo = levels; }

    // Undo and redo.
    virtual void undo() = 0;
    virtual void undoNestedGroup() = 0;
    virtual void redo() = 0;
    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual bool isUndoing() const { return m_undoing; }
    virtual bool isRedoing() const { return m_redoing; }

    // Action names and menu titles.
    virtual void setActionName(const QString& name) = 0;
    /// The name of the step an undo would replay, or "".
    virtual QString undoActionName() const = 0;
    virtual QString redoActionName() const = 0;
    /// "Undo <name>" when there is a named step to undo, else "Undo".
    virtual QString undoMenuItemTitle();
    virtual QString redoMenuItemTitle();
    /// "Undo <name>", or "Undo" for an empty name.
    virtual QString undoMenuTitleForUndoActionName(const QString& name) const;
    virtual QString redoMenuTitleForUndoActionName(const QString& name) const;

    // Removal.
    /// Subclasses empty both histories, then call through: the base forgets the prepared target,
    /// clears the undoing and redoing flags, enables registration again and withdraws a pending
    /// end-of-event closing.
    virtual void removeAllActions();
    virtual void removeAllActionsWithTarget(Object* target) = 0;

    // The end of each top-level event.
    /// Closes the automatic group of every manager waiting for the end of the event. A manager
    /// that registers meanwhile waits for the next end of event.
    static void endTopLevelGroupings();
    /// One switch for the process: when on, each manager closes its automatic group through an
    /// ordered run-loop perform (order 350000, in its run-loop modes) instead of waiting for the
    /// end of the event. Groups already waiting keep the way they were scheduled.
    static void setEndsTopLevelGroupingsAfterRunLoopIterations(bool afterIterations);
    static bool endsTopLevelGroupingsAfterRunLoopIterations();

protected:
    UndoManager();
    ~UndoManager() override;

    /// Where every registration of the base arrives, already checked to be enabled.
    virtual void registerInvocation(Ref<Invocation> invocation) = 0;

    void setUndoing(bool undoing) noexcept { m_undoing = undoing; }
    void setRedoing(bool redoing) noexcept { m_redoing = redoing; }

    /// Opens the automatic group of the current event when groups-by-event is on, the automatic
    /// group is not open yet and no group is open, and schedules its closing.
    void prepareEventGrouping();
    /// Whether the automatic group of the current event is open and its closing scheduled.
    bool isEventGroupOpen() const noexcept { return m_eventGroupOpen; }
    /// Run at the end of the event: closes the automatic group when it is open and groups-by-event
    /// is on. Subclasses that apply pending work first call through afterwards.
    virtual void processEndOfEvent();
    /// Forgets the automatic group without closing it and withdraws its scheduled closing.
    void withdrawEventGrouping();

    /// Posts the checkpoint notification, unless one is being posted already.
    void postCheckpointNotification();
    /// Posts the named notification on the default centre with this manager as sender.
    void postNotification(const QString& name);
    /// Raises NSInternalInconsistencyException with "<operation>: <class> 0x<address> is in
    /// invalid state, <detail>", the form every misuse of a manager's groups reports.
    [[noreturn]] void raiseInvalidState(const QString& operation, const QString& detail) const;

private:
    void scheduleEndOfEvent();

    Object* m_preparedTarget = nullptr;
    int m_disabledCount = 0;
    unsigned m_levelsOfUndo = 0;
    QStringList m_runLoopModes;
    bool m_groupsByEvent = true;
    bool m_undoing = false;
    bool m_redoing = false;
    bool m_eventGroupOpen = false;
    bool m_postingCheckpoint = false;
};
