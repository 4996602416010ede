#pragma once

#include "NotificationToken.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>

class KRUUndoManager;
class KRWPController;
class KRWPDisplayState;
class KRWPUndoGroup;

/// The undo controller of one editing controller. It brackets the controller's actions by undo
/// kind, opening (or reopening, or merging typing into) the group that the storage records
/// into; registers each committed group with the document's undo manager as an "undoRedo:"
/// step titled by its kind; and plays a group back, recording its inverse into a new group,
/// when the user undoes or redoes.
///
/// Brackets nest: only the outermost opens and closes a group. Typing, backspacing and forward
/// deleting keep merging into the coalesce group across brackets until something ends the run
/// (a bracket that recorded nothing, a new event of the undo manager, a caret beside a section
/// break, playback). Main thread only.
class KRWPUndoController : public Object {
    TV_OBJECT(KRWPUndoController)
public:
    static Ref<KRWPUndoController> create(KRWPController* controller);

    KRWPController* controller() const { return m_controller; }
    /// The controller is going away; nothing is recorded or played back after this.
    void controllerWillGo();
    /// The document's undo manager, through the controller's text services; none without them.
    KRUUndoManager* undoManager() const;

    // Brackets.
    /// Opens a bracket of the kind; answers the group it made, none when it was refused, nested,
    /// merged into the coalesce group or given a group to reopen.
    Ref<KRWPUndoGroup> beginUndoOfKind(int kind, KRWPUndoGroup* group);
    void endUndo();
    /// Registers the group with the undo manager and titles the menu.
    void commit(KRWPUndoGroup* group);
    void terminateCoalescing();
    void beginGroup();
    void endGroup(int kind, const QString& actionString = QString());
    void setActionName(const QString& name);
    static void setPendingActionName(const QString& name);
    static QString pendingActionName();
    void undoManagerDidOpenUndoGroup();

    // Switches and state.
    void setDisable(bool flag);
    bool disabled() const { return m_disabledCount > 0; }
    bool isInUndoRedo() const { return m_inUndoRedo; }
    bool isCoalescing() const { return bool(m_coalesceGroup); }
    static bool isCoalescingKind(int kind) { return kind > 0 && kind <= 3; }
    bool canCoalesceUndoOfKind(int kind, std::uint32_t characterIndex) const;
    std::uint32_t undoLevel() const { return m_undoLevel; }
    void incrementUndoLevel() { ++m_undoLevel; }
    void decrementUndoLevel();

    // Groups.
    /// A new group of the kind for the storage's kind, made current (and the coalesce group for
    /// typing and deleting).
    Ref<KRWPUndoGroup> undoGroupOfKind(int kind, KRWPDisplayState* state);
    /// A new display state of the present selection of the active controller.
    Ref<KRWPDisplayState> displayState() const;
    KRWPUndoGroup* currentUndoGroup() const { return m_currentUndoGroup.get(); }
    KRWPUndoGroup* lastUndoGroup() const { return m_lastUndoGroup.get(); }
    KRWPUndoGroup* coalesceGroup() const { return m_coalesceGroup.get(); }
    /// Also makes the group the storage's current one.
    void setCurrentUndoGroup(KRWPUndoGroup* group);
    void setLastUndoGroup(KRWPUndoGroup* group);
    void setCoalesceGroup(KRWPUndoGroup* group);
    bool canUndoUsingLastUndoGroup() const;
    void beginUndoUsingLastUndoGroup();
    void endUndoUsingLastUndoGroup() { endUndo(); }
    void coalesceLastUndoGroup();

    // Menu titles.
    void updateMenuWithUndoKind(int kind, const QString& actionString = QString());
    /// The localised title of the kind: null for kinds that leave the menu alone; `valid` is
    /// false for kinds that are no undo kind.
    QString titleForUndoKind(int kind, bool* valid) const;

    // Playback.
    /// The undo manager's callback: plays the group back and registers its inverse.
    void undoRedo(KRWPUndoGroup* group);
    void checkInstructionalText(KRWPUndoGroup* group, bool shouldRemove);
    /// Ends the marked-text input into the reopened group; answers the marked range (length 0
    /// when the group was not merging transactions).
    Range updateUndoGroupForCurrentMark(KRWPUndoGroup* group);

    QString description() const override;

protected:
    explicit KRWPUndoController(KRWPController* controller);
    ~KRWPUndoController() override;

private:
    /// The undo controller of the footnote storage's controller, for a body text.
    KRWPUndoController* footnoteUndoController() const;
    void observeUndoManager();
    /// Reports each unmet condition of reusing the last group; work goes on.
    void reportLastUndoGroupPreconditions() const;
    void playBack(KRWPUndoGroup* group);

    Ref<KRWPUndoGroup> m_coalesceGroup;
    Ref<KRWPUndoGroup> m_currentUndoGroup;
    Ref<KRWPUndoGroup> m_lastUndoGroup;
    Ref<KRWPUndoGroup> m_disabledUndoGroup;
    KRWPController* m_controller;
    std::uint32_t m_undoLevel = 0;
    std::uint32_t m_disabledCount = 0;
    bool m_inUndoRedo = false;
    KRUUndoManager* m_observedManager = nullptr;
    NotificationToken m_didOpenToken;
};
