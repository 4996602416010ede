#include "KRUCommandManager.h"

#include "KRUCommand.h"
#include "KRULog.h"
#include "KRUUndoManager.h"

#include "String.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

/// A command that appends to a shared text and takes it away again; its switches are settable.
class AppendCommand : public KRUCommand {
    TV_OBJECT(AppendCommand)
public:
    static Ref<AppendCommand> make(QString* text, const QString& fragment)
    {
        return Ref<AppendCommand>::adopt(new AppendCommand(text, fragment));
    }

    void perform() override
    {
        *m_text += m_fragment;
        if (inside)
            inside();
    }
    void undo() override { m_text->chop(m_fragment.size()); }
    void redo() override { *m_text += m_fragment; }
    void willPerformCommand() override { ++willPerforms; }
    void didPerformCommand() override { ++didPerforms; }

    bool registersUndo() const override { return undoable; }
    bool commandManagerShouldCallDidPerformCommandForPerform() const override { return callsDidPerform; }
    bool shouldClearUndoStackAfterCommand() const override { return clearsStack; }

    bool undoable = true;
    bool callsDidPerform = true;
    bool clearsStack = false;
    int willPerforms = 0;
    int didPerforms = 0;
    std::function<void()> inside;

private:
    AppendCommand(QString* text, const QString& fragment) : KRUCommand(fragment, nullptr), m_text(text), m_fragment(fragment) {}
    QString* m_text;
    QString m_fragment;
protected:
    ~AppendCommand() override = default;
};
TV_DEFINE_CLASS(AppendCommand, KRUCommand)

/// A command that implements nothing.
class BareCommand : public KRUCommand {
    TV_OBJECT(BareCommand)
public:
    static Ref<BareCommand> make() { return Ref<BareCommand>::adopt(new BareCommand); }

private:
    BareCommand() : KRUCommand(QStringLiteral("Bare"), nullptr) {}
protected:
    ~BareCommand() override = default;
};
TV_DEFINE_CLASS(BareCommand, KRUCommand)

class KRUCommandManagerTest : public ::testing::Test {
protected:
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    Ref<KRUUndoManager> undoManager = KRUUndoManager::make();
    Ref<KRUCommandManager> commands = KRUCommandManager::make(undoManager);
    QString text;
};

} // namespace

TEST_F(KRUCommandManagerTest, UndoAndRedoComeBackThroughTheManager)
{
    const Ref<AppendCommand> command = AppendCommand::make(&text, QStringLiteral("Insert"));
    commands->performCommand(command);
    EXPECT_EQ(text, QStringLiteral("Insert"));
    EXPECT_EQ(command->willPerforms, 1);
    EXPECT_EQ(command->didPerforms, 1);
    EXPECT_FALSE(commands->isLocked());
    EXPECT_EQ(commands->currentCommand(), nullptr);
    UndoManager::endTopLevelGroupings();
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Insert"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undoManager->undo();
        EXPECT_EQ(text, QString());
        EXPECT_EQ(undoManager->redoActionName(), QStringLiteral("Insert"));
        undoManager->redo();
        EXPECT_EQ(text, QStringLiteral("Insert"));
        EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Insert"));
    }
    EXPECT_EQ(command->willPerforms, 5) << "undo and redo call the hooks too";
    EXPECT_FALSE(commands->isLocked());
}

TEST_F(KRUCommandManagerTest, SwitchesChooseTheSteps)
{
    const Ref<AppendCommand> quiet = AppendCommand::make(&text, QStringLiteral("a"));
    quiet->undoable = false;
    commands->performCommand(quiet);
    EXPECT_EQ(text, QStringLiteral("a"));
    EXPECT_FALSE(undoManager->canUndo()) << "performed with registration disabled";
    EXPECT_TRUE(undoManager->isUndoRegistrationEnabled());

    const Ref<AppendCommand> first = AppendCommand::make(&text, QStringLiteral("b"));
    commands->performCommand(first);
    UndoManager::endTopLevelGroupings();
    undoManager->undo();
    ASSERT_TRUE(undoManager->canRedo());
    const Ref<AppendCommand> clearing = AppendCommand::make(&text, QStringLiteral("c"));
    clearing->clearsStack = true;
    commands->performCommand(clearing);
    EXPECT_FALSE(undoManager->canUndo());
    EXPECT_FALSE(undoManager->canRedo());

    const Ref<AppendCommand> open = AppendCommand::make(&text, QStringLiteral("d"));
    open->callsDidPerform = false;
    commands->performCommand(open);
    EXPECT_TRUE(commands->isLocked()) << "the caller finishes the run";
    EXPECT_TRUE(commands->isCurrentCommand(open.get()));
    EXPECT_EQ(open->didPerforms, 0);
    commands->unlock();
    commands->clearCurrentCommand();
}

TEST_F(KRUCommandManagerTest, NestingIsReportedAndStillRuns)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    const Ref<AppendCommand> outer = AppendCommand::make(&text, QStringLiteral("outer"));
    const Ref<AppendCommand> inner = AppendCommand::make(&text, QStringLiteral("inner"));
    outer->inside = [&] { commands->performCommand(inner); };
    commands->performCommand(outer);
    EXPECT_EQ(text, QStringLiteral("outerinner"));
    const QStringList messages = log.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) {
        return m.endsWith(QStringLiteral(
            "Cannot nest commands through the command manager.  You may allocate commands and drive them locally if you wish."));
    }));
}

TEST_F(KRUCommandManagerTest, ChangingTheCurrentCommandIsLogged)
{
    CapturedLog log;
    {
        ScopedLogLevel informational(100);
        commands->setCurrentCommand(AppendCommand::make(&text, QStringLiteral("First")));
        commands->setCurrentCommand(AppendCommand::make(&text, QStringLiteral("Second")));
    }
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].endsWith(QStringLiteral("Changing current command from First to Second")))
        << log.messages()[0].toStdString();
}

TEST_F(KRUCommandManagerTest, AbstractOperationsAndNilCommandAreReported)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    const Ref<BareCommand> bare = BareCommand::make();
    bare->perform();
    bare->undo();
    bare->redo();
    EXPECT_FALSE(commands->isCurrentCommand(nullptr));
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("KRUCommand subclass must implement perform")));
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("KRUCommand subclasses must implement undo")));
    EXPECT_TRUE(messages[2].endsWith(QStringLiteral("KRUCommand subclasses must implement redo")));
    EXPECT_TRUE(messages[3].endsWith(QStringLiteral("Must provide a real command to -[KRUCommandManager isCurrentCommand:]")));
    EXPECT_EQ(bare->description(), QStringLiteral("Bare"));
}

TEST_F(KRUCommandManagerTest, GoneManagerTakesItsRecordsAlong)
{
    commands->performCommand(AppendCommand::make(&text, QStringLiteral("x")));
    UndoManager::endTopLevelGroupings();
    ASSERT_TRUE(undoManager->canUndo());
    commands.reset();
    EXPECT_FALSE(undoManager->canUndo()) << "no record is left to call a manager that is gone";
    undoManager->undo();
    EXPECT_EQ(text, QStringLiteral("x"));
}
