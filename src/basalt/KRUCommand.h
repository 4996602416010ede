#pragma once

#include "Object.h"

#include <QString>

/// One undoable edit as an object: it performs, undoes and redoes itself, and answers switches by
/// which `KRUCommandManager` decides which of its steps apply. Subclasses implement `perform`,
/// `undo` and `redo`; the base class reports them as missing and does nothing.
class KRUCommand : public Object {
    TV_OBJECT(KRUCommand)
public:
    /// Also the action name of the command's undo step.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    /// The object the command works on (not retained).
    Object* target() const noexcept { return m_target; }

    virtual void perform();
    virtual void undo();
    virtual void redo();
    virtual void willPerformCommand() {}
    virtual void didPerformCommand() {}

    /// Whether `KRUCommandManager::performCommand` runs the command undoably.
    virtual bool registersUndo() const { return true; }
    /// Both must be true for an undoable perform to register its undo.
    virtual bool shouldRegisterUndoForCommand() const { return true; }
    virtual bool commandManagerShouldRegisterUndoForCommand() const { return true; }
    /// Whether a perform calls `willPerformCommand` first and locks the manager.
    virtual bool commandManagerShouldCallWillPerformCommandForPerform() const { return true; }
    /// Whether a perform unlocks, calls `didPerformCommand` and clears the current command
    /// afterwards; when false the caller does that.
    virtual bool commandManagerShouldCallDidPerformCommandForPerform() const { return true; }
    virtual bool shouldSetActionName() const { return true; }
    virtual bool shouldClearUndoStackAfterCommand() const { return false; }
    /// For subclasses and their callers; the manager does not read it.
    virtual bool isCheckingWithHost() const { return false; }

    QString description() const override { return m_name; }

protected:
    KRUCommand(const QString& name, Object* target) : m_name(name), m_target(target) {}
    ~KRUCommand() override = default;

private:
    QString m_name;
    Object* m_target;
};
