#include "KRUCommandManager.h"

#include "KRUAssert.h"
#include "KRUCommand.h"
#include "KRULog.h"

#include "UndoManager.h"

namespace {

Ref<KRUCommand> commandArgument(const Arguments& arguments)
{
    return arguments.empty() ? nullptr : objectCast<KRUCommand>(arguments[0]);
}

} // namespace

const Class& KRUCommandManager::staticClass()
{
    // The undo records replay commands by these two selectors.
    static const Class* record = [] {
        auto* cls = new Class("KRUCommandManager", &Object::staticClass());
        cls->addMethod(undoCommandSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUCommandManager&>(self).undoCommand(commandArgument(arguments));
            return nullptr;
        });
        cls->addMethod(redoCommandSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUCommandManager&>(self).redoCommand(commandArgument(arguments));
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& KRUCommandManager::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& kruCommandManagerRegistration = KRUCommandManager::staticClass();

Selector KRUCommandManager::undoCommandSelector()
{
    return Selector("undoCommand:");
}

Selector KRUCommandManager::redoCommandSelector()
{
    return Selector("redoCommand:");
}

KRUCommandManager::KRUCommandManager(Ref<UndoManager> undoManager) : m_undoManager(std::move(undoManager)) {}

KRUCommandManager::~KRUCommandManager()
{
    // The records do not keep their target alive: leaving them would have an undo call a manager
    // that is gone.
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
}

Ref<KRUCommandManager> KRUCommandManager::make(Ref<UndoManager> undoManager)
{
    return Ref<KRUCommandManager>::adopt(new KRUCommandManager(std::move(undoManager)));
}

void KRUCommandManager::reportNesting()
{
    KRU_ASSERT(!m_lock,
        "Cannot nest commands through the command manager.  You may allocate commands and drive them locally if you wish.");
}

void KRUCommandManager::performCommand(const Ref<KRUCommand>& command)
{
    if (!command)
        return;
    performCommand(command, command->registersUndo());
}

void KRUCommandManager::performCommand(const Ref<KRUCommand>& command, bool undoable)
{
    if (!command || !m_undoManager)
        return;
    const Ref<KRUCommandManager> self = Ref<KRUCommandManager>::retain(this);
    setCurrentCommand(command);
    const bool callsWillPerform = command->commandManagerShouldCallWillPerformCommandForPerform();
    if (callsWillPerform) {
        clearCurrentCommand();
        command->willPerformCommand();
        setCurrentCommand(command);
    }
    reportNesting();
    if (callsWillPerform)
        lock();
    if (undoable) {
        command->perform();
        if (command->shouldRegisterUndoForCommand() && command->commandManagerShouldRegisterUndoForCommand())
            addCommandToUndoStack(command, undoCommandSelector());
    } else {
        m_undoManager->disableUndoRegistration();
        command->perform();
        m_undoManager->enableUndoRegistration();
    }
    if (command->commandManagerShouldCallDidPerformCommandForPerform()) {
        unlock();
        command->didPerformCommand();
        if (command->shouldClearUndoStackAfterCommand())
            m_undoManager->removeAllActions();
        clearCurrentCommand();
    }
}

void KRUCommandManager::undoCommand(const Ref<KRUCommand>& command)
{
    replayCommand(command, &KRUCommand::undo, redoCommandSelector());
}

void KRUCommandManager::redoCommand(const Ref<KRUCommand>& command)
{
    replayCommand(command, &KRUCommand::redo, undoCommandSelector());
}

void KRUCommandManager::replayCommand(const Ref<KRUCommand>& command, void (KRUCommand::*step)(),
                                      Selector opposite)
{
    if (!command)
        return;
    const Ref<KRUCommandManager> self = Ref<KRUCommandManager>::retain(this);
    command->willPerformCommand();
    setCurrentCommand(command);
    reportNesting();
    lock();
    ((*command).*step)();
    addCommandToUndoStack(command, opposite);
    unlock();
    command->didPerformCommand();
    clearCurrentCommand();
}

void KRUCommandManager::addCommandToUndoStack(const Ref<KRUCommand>& command, Selector selector)
{
    if (!m_undoManager)
        return;
    m_undoManager->registerUndo(this, selector, command);
    if (command && !command->name().isNull() && command->shouldSetActionName())
        m_undoManager->setActionName(command->name());
}

void KRUCommandManager::setCurrentCommand(Ref<KRUCommand> command)
{
    if (m_currentCommand)
        KRULog(100, "Changing current command from %@ to %@", m_currentCommand, command);
    m_currentCommand = std::move(command);
}

bool KRUCommandManager::isCurrentCommand(const KRUCommand* command)
{
    KRU_ASSERT(command, "Must provide a real command to -[KRUCommandManager isCurrentCommand:]");
    return command && command == m_currentCommand.get();
}
