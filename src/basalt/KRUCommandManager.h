#pragma once

#include "Object.h"

class KRUCommand;
class UndoManager;

/// Runs `KRUCommand`s against one undo manager: performs a command, registers its undo so that
/// undo and redo come back through the manager, names the step after the command, and refuses (by
/// a report) to run a command from inside another.
///
/// The undo records name the manager as their target without retaining it; a manager withdraws
/// its records from the undo manager when it goes. Main thread only.
class KRUCommandManager : public Object {
    TV_OBJECT(KRUCommandManager)
public:
    static Ref<KRUCommandManager> make(Ref<UndoManager> undoManager);

    UndoManager* undoManager() const noexcept { return m_undoManager.get(); }

    /// Runs the command, undoably when it `registersUndo`.
    void performCommand(const Ref<KRUCommand>& command);
    /// Runs the command; not undoably means with undo registration disabled.
    void performCommand(const Ref<KRUCommand>& command, bool undoable);
    /// What the registered records replay.
    void undoCommand(const Ref<KRUCommand>& command);
    void redoCommand(const Ref<KRUCommand>& command);
    /// Registers `selector` with the command on the undo manager and names the step after it.
    void addCommandToUndoStack(const Ref<KRUCommand>& command, Selector selector);

    KRUCommand* currentCommand() const noexcept { return m_currentCommand.get(); }
    /// Logs the change (level 100) when another command was current.
    void setCurrentCommand(Ref<KRUCommand> command);
    void clearCurrentCommand() { m_currentCommand.reset(); }
    bool isCurrentCommand(const KRUCommand* command);

    void lock() noexcept { m_lock = true; }
    void unlock() noexcept { m_lock = false; }
    bool isLocked() const noexcept { return m_lock; }

    static Selector undoCommandSelector();
    static Selector redoCommandSelector();

protected:
    explicit KRUCommandManager(Ref<UndoManager> undoManager);
    ~KRUCommandManager() override;

private:
    void reportNesting();
    /// Undo and redo alike: runs the step under the lock and registers the opposite selector.
    void replayCommand(const Ref<KRUCommand>& command, void (KRUCommand::*step)(), Selector opposite);

    Ref<UndoManager> m_undoManager;
    bool m_lock = false;
    Ref<KRUCommand> m_currentCommand;
};
