#include "KRUUndoManager.h"

#include "KRUUndoManagerAdditions.h"
#include "UndoTestObjects.h"

#include "Exception.h"
#include "MethodSignature.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "TestSupport.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::AssertionsAsInProgram;

namespace {

/// Ends the current event as the run loop does.
void endEvent()
{
    UndoManager::endTopLevelGroupings();
}

/// Collects the undo notifications one manager posts, without their common prefix and suffix.
class NotificationLog {
public:
    explicit NotificationLog(UndoManager* manager)
    {
        const QStringList names = {UndoManagerNotification::Checkpoint, UndoManagerNotification::DidOpenUndoGroup,
            UndoManagerNotification::WillCloseUndoGroup, UndoManagerNotification::WillUndoChange,
            UndoManagerNotification::DidUndoChange, UndoManagerNotification::WillRedoChange,
            UndoManagerNotification::DidRedoChange, KRUUndoManagerStopCoalescingNotification};
        for (const QString& name : names) {
            m_tokens.push_back(NotificationCenter::defaultCenter().addObserver(name, manager, [this](Notification& n) {
                QString shortName = n.name();
                shortName.remove(QStringLiteral("NSUndoManager")).remove(QStringLiteral("Notification"));
                entries.append(shortName);
            }));
        }
    }
    QStringList entries;

private:
    std::vector<NotificationToken> m_tokens;
};

class KRUUndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UndoProbe::journal().clear(); }
    void TearDown() override
    {
        endEvent();
        KRUUndoManager::setPendingActionName(QString());
    }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
};

} // namespace

TEST_F(KRUUndoManagerTest, OneStepPerEventReplayedNewestFirst)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get(), QStringLiteral("start"));
    page->setTitle(QStringLiteral("a"));
    page->setTitle(QStringLiteral("b"));
    EXPECT_EQ(manager->groupingLevel(), 1) << "the first registration opened the event's group";
    EXPECT_TRUE(manager->canUndo());
    endEvent();
    EXPECT_EQ(manager->groupingLevel(), 0);

    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("start")) << "both records were replayed, newest first";
    EXPECT_FALSE(manager->canUndo());
    EXPECT_TRUE(manager->canRedo());
    manager->redo();
    EXPECT_EQ(page->title(), QStringLiteral("b"));
    EXPECT_TRUE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());
    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("start"));
}

TEST_F(KRUUndoManagerTest, UndoPostsItsNotificationsInOrder)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    NotificationLog log(manager.get());
    page->setTitle(QStringLiteral("a"));
    endEvent();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("DidOpenUndoGroup"), QStringLiteral("Checkpoint"),
                               QStringLiteral("WillCloseUndoGroup")}))
        << "the event's group opens without a checkpoint";
    log.entries.clear();
    manager->undo();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("Checkpoint"), QStringLiteral("Checkpoint"),
                               QStringLiteral("WillUndoChange"), QStringLiteral("Checkpoint"), QStringLiteral("DidUndoChange")}))
        << "undo and its nested-group step each post a checkpoint; the redo group opens without one";
    log.entries.clear();
    manager->redo();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("Checkpoint"), QStringLiteral("WillRedoChange"),
                               QStringLiteral("Checkpoint"), QStringLiteral("Checkpoint"), QStringLiteral("DidRedoChange")}));
}

TEST_F(KRUUndoManagerTest, DisabledRegistrationChangesNothing)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get(), QStringLiteral("start"));
    page->setTitle(QStringLiteral("a"));
    endEvent();
    manager->undo();
    ASSERT_TRUE(manager->canRedo());

    manager->disableUndoRegistration();
    page->setTitle(QStringLiteral("dropped"));
    manager->beginUndoGrouping();
    EXPECT_EQ(manager->groupingLevel(), 0) << "a group begun while disabled is not opened";
    EXPECT_TRUE(manager->canRedo()) << "a dropped registration leaves the redo stack";
    manager->enableUndoRegistration();

    // A begin made while enabled and an end made while disabled leave the group open.
    manager->setGroupsByEvent(false);
    manager->beginUndoGrouping();
    manager->disableUndoRegistration();
    manager->endUndoGrouping();
    EXPECT_EQ(manager->groupingLevel(), 1);

    manager->removeAllActions();
    EXPECT_TRUE(manager->isUndoRegistrationEnabled()) << "removing all actions enables registration again";
    EXPECT_EQ(manager->groupingLevel(), 0);
    EXPECT_FALSE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());

    EXPECT_TRUE(reasonOf([&] { manager->enableUndoRegistration(); })
                    .endsWith(QStringLiteral("enableUndoRegistration may only be invoked with matching call to "
                                             "disableUndoRegistration\n")));
    EXPECT_TRUE(manager->isUndoRegistrationEnabled());
}

TEST_F(KRUUndoManagerTest, ExplicitGroupNestsInsideTheEventsGroup)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    manager->beginUndoGrouping();
    EXPECT_EQ(manager->groupingLevel(), 2);
    page->setTitle(QStringLiteral("a"));
    const QString reason = reasonOf([&] { manager->undo(); });
    EXPECT_EQ(reason, QStringLiteral("undo: KRUUndoManager 0x%1 is in invalid state, undo was called with too many "
                                     "nested undo groups")
                          .arg(quintptr(manager.get()), 0, 16));
    manager->endUndoGrouping();
    manager->undo(); // closes the event's group itself
    EXPECT_EQ(page->title(), QString());
    EXPECT_EQ(manager->groupingLevel(), 0);
    endEvent(); // the closing was withdrawn: nothing left to close
    EXPECT_EQ(manager->groupingLevel(), 0);
}

TEST_F(KRUUndoManagerTest, GroupMisuseRaises)
{
    manager->setGroupsByEvent(false);
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    const QString registering = reasonOf([&] { page->setTitle(QStringLiteral("a")); });
    EXPECT_TRUE(registering.endsWith(QStringLiteral("must begin a group before registering undo\n"))) << registering.toStdString();
    EXPECT_TRUE(reasonOf([&] { manager->endUndoGrouping(); })
                    .endsWith(QStringLiteral("endUndoGrouping called with no matching begin\n")));
    manager->beginUndoGrouping();
    EXPECT_TRUE(reasonOf([&] { manager->undoNestedGroup(); })
                    .endsWith(QStringLiteral("call endUndoGrouping before calling this method\n")));
    EXPECT_FALSE(manager->isUndoing()) << "the flag is cleared before raising";
}

TEST_F(KRUUndoManagerTest, EmptyExplicitGroupIsAStep)
{
    manager->setGroupsByEvent(false);
    manager->beginUndoGrouping();
    manager->endUndoGrouping();
    EXPECT_TRUE(manager->canUndo());
    manager->undo();
    EXPECT_TRUE(UndoProbe::journal().isEmpty());
    EXPECT_FALSE(manager->canUndo());
    EXPECT_TRUE(manager->canRedo());
}

TEST_F(KRUUndoManagerTest, ActionNamesAndMenuTitles)
{
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("&Undo"));
    EXPECT_EQ(manager->redoMenuItemTitle(), QStringLiteral("&Redo"));
    EXPECT_EQ(manager->undoActionName(), QStringLiteral(""));
    EXPECT_FALSE(manager->undoActionName().isNull());

    manager->setActionName(QString());
    EXPECT_EQ(manager->groupingLevel(), 0) << "a nil name changes nothing";
    manager->setActionName(QStringLiteral("Move"));
    EXPECT_EQ(manager->groupingLevel(), 1) << "a name opens the event's group";
    endEvent();
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("&Undo Move"));

    manager->undo();
    EXPECT_EQ(manager->redoActionName(), QStringLiteral("Move")) << "the redo step takes the undone step's name";
    EXPECT_EQ(manager->redoMenuItemTitle(), QStringLiteral("&Redo Move"));
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("&Undo"));
}

TEST_F(KRUUndoManagerTest, PendingActionNameFollowsUndoAndRedo)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    page->setTitle(QStringLiteral("a"));
    KRUUndoManager::setPendingActionName(QStringLiteral("Typing"));
    endEvent();
    EXPECT_TRUE(KRUUndoManager::pendingActionName().isNull()) << "the end of the event used the name up";
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("Typing"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        manager->undo();
        EXPECT_EQ(manager->redoActionName(), QStringLiteral("Typing"));
        EXPECT_TRUE(KRUUndoManager::pendingActionName().isNull());
        manager->redo();
        EXPECT_EQ(manager->undoActionName(), QStringLiteral("Typing"));
        EXPECT_TRUE(KRUUndoManager::pendingActionName().isNull());
        EXPECT_EQ(page->title(), QStringLiteral("a"));
    }
}

TEST_F(KRUUndoManagerTest, PendingNameReplayedOutsideUndoIsReported)
{
    AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->perform(Selector("setPendingActionNameForUndo:"), {String::make(QStringLiteral("x"))});
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("Not to be called except from Undo.")));
}

TEST_F(KRUUndoManagerTest, LevelsOfUndoTrimOldestStepsWithPruningNotices)
{
    const Ref<UndoProbe> probe = UndoProbe::make(QStringLiteral("p"));
    std::vector<Ref<PruneProbe>> arguments;
    for (int step = 0; step < 3; ++step) {
        arguments.push_back(PruneProbe::make(QString::number(step)));
        manager->registerUndo(probe.get(), UndoProbe::noteSelector(), arguments.back());
        endEvent();
    }
    manager->setLevelsOfUndo(2);
    EXPECT_EQ(manager->levelsOfUndo(), 2u);
    EXPECT_EQ(arguments[0]->prunes, 1) << "setting the limit trims at once";
    arguments.push_back(PruneProbe::make(QStringLiteral("3")));
    manager->registerUndo(probe.get(), UndoProbe::noteSelector(), arguments.back());
    endEvent();
    EXPECT_EQ(arguments[1]->prunes, 1) << "closing a step beyond the limit drops the oldest";
    EXPECT_EQ(arguments[2]->prunes, 0);

    manager->undo();
    manager->undo();
    manager->undo();
    EXPECT_EQ(UndoProbe::journal(), (QStringList{QStringLiteral("p:3"), QStringLiteral("p:2")}));
    EXPECT_EQ(arguments[3]->prunes, 0) << "replayed records are not pruned";
}

TEST_F(KRUUndoManagerTest, RemovingATargetsActions)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    const Ref<TitledThing> other = TitledThing::make(manager.get());
    page->setTitle(QStringLiteral("a"));
    endEvent();
    page->setTitle(QStringLiteral("b"));
    other->setTitle(QStringLiteral("x"));
    endEvent();
    manager->removeAllActionsWithTarget(page.get());
    manager->undo();
    EXPECT_EQ(other->title(), QString());
    EXPECT_EQ(page->title(), QStringLiteral("b"));
    EXPECT_FALSE(manager->canUndo()) << "the step left empty went";
}

TEST_F(KRUUndoManagerTest, ForwardedMessagesAreRecordedWithTheirArguments)
{
    const Ref<UndoProbe> probe = UndoProbe::make(QStringLiteral("p"));
    {
        const Ref<String> argument = String::make(QStringLiteral("kept"));
        manager->prepareWithInvocationTarget(probe.get()).perform(UndoProbe::noteSelector(), {argument});
    }
    EXPECT_EQ(manager->preparedTarget(), nullptr);
    endEvent();
    manager->undo();
    EXPECT_EQ(UndoProbe::journal(), QStringList{QStringLiteral("p:kept")});

    EXPECT_TRUE(reasonOf([&] { manager->forwardInvocation(UndoProbe::noteSelector(), {nullptr}); })
                    .contains(QStringLiteral("received forwarded invocation while invocation target is nil")));
}

TEST_F(KRUUndoManagerTest, TypingCoalescesOnlyAfterOneObjectRecordOfTheSameText)
{
    const Ref<UndoProbe> storage = UndoProbe::make(QStringLiteral("s"));
    const Ref<String> text = String::make(QStringLiteral("t"));
    EXPECT_FALSE(manager->shouldCoalesceTypingForText(text.get(), storage.get())) << "empty stack";
    manager->registerUndo(storage.get(), UndoProbe::noteSelector(), text);
    endEvent();
    EXPECT_TRUE(manager->shouldCoalesceTypingForText(text.get(), storage.get()));
    EXPECT_FALSE(manager->shouldCoalesceTypingForText(storage.get(), storage.get()));

    manager->prepareWithInvocationTarget(storage.get()).perform(UndoProbe::noteSelector(), {text});
    endEvent();
    EXPECT_FALSE(manager->shouldCoalesceTypingForText(text.get(), storage.get())) << "a forwarded record does not coalesce";
}

TEST_F(KRUUndoManagerTest, CollapsingMergesTheEventIntoThePreviousStep)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    page->setTitle(QStringLiteral("a"));
    manager->setActionName(QStringLiteral("Typing"));
    endEvent();
    page->setTitle(QStringLiteral("ab"));
    manager->collapseCurrentGroupIntoPriorGroup();
    EXPECT_EQ(manager->coalescingUndoGroupCount(), 1u);
    endEvent();
    EXPECT_EQ(manager->coalescingUndoGroupCount(), 0u) << "reset when a group closes going forward";
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("Typing"));

    manager->disableCoalescingForCurrentEvent();
    page->setTitle(QStringLiteral("abc"));
    manager->collapseCurrentGroupIntoPriorGroup();
    EXPECT_TRUE(manager->didDisableCoalescingForCurrentEvent());
    endEvent();
    EXPECT_FALSE(manager->didDisableCoalescingForCurrentEvent()) << "the switch lasts one event";

    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("ab"));
    manager->undo();
    EXPECT_EQ(page->title(), QString()) << "the merged events undo as one step";
    EXPECT_FALSE(manager->canUndo());
}

TEST_F(KRUUndoManagerTest, CollapsingOutsideAnOpenForwardGroupIsReported)
{
    AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->collapseCurrentGroupIntoPriorGroup();
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("Only call when we have an open group.")));
}

TEST_F(KRUUndoManagerTest, StopCoalescingNotificationFromAnyManager)
{
    NotificationLog log(manager.get());
    postStopCoalescingNotification(*manager);
    manager->postStopCoalescingNotification();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("KRUUndoManagerStopCoalescing"), QStringLiteral("KRUUndoManagerStopCoalescing")}));
    EXPECT_FALSE(isUndoingOrRedoing(*manager));
}

TEST_F(KRUUndoManagerTest, ArgumentListsAreConvertedToTheDeclaredTypes)
{
    static Rect seenRect;
    static Ref<Number> seenNumber;
    const Class& cls = UndoProbe::staticClass();
    cls.addMethod(Selector("place:scale:"), [](Object&, const Arguments& arguments) -> Ref<Object> {
        seenRect = objectCast<Value>(arguments[0].get())->rectValue();
        seenNumber = Ref<Number>::retain(objectCast<Number>(arguments[1].get()));
        return nullptr;
    });
    MethodSignature::declare(cls, Selector("place:scale:"), {QStringLiteral("{Rect}"), QStringLiteral("f")});

    const Ref<UndoProbe> probe = UndoProbe::make();
    const Rect rect = Rect::makeXYWH(1, 2, 3, 4);
    const Ref<Object> arguments[] = {Value::fromRect(rect), Number::fromInt(2)};
    manager->registerUndo(probe.get(), Selector("place:scale:"), arguments, 2);
    endEvent();
    manager->undo();
    EXPECT_EQ(seenRect, rect);
    ASSERT_TRUE(seenNumber);
    EXPECT_EQ(seenNumber->type(), Number::Type::Float);
    EXPECT_EQ(seenNumber->floatValue(), 2.0f);

    struct Case {
        const char* name;
        Selector selector;
        std::vector<Ref<Object>> arguments;
        QString exception;
        QString reasonStart;
    };
    const std::vector<Case> cases = {
        {"too few", Selector("place:scale:"), {Value::fromRect(rect)}, ExceptionName::InvalidArgument,
            QStringLiteral("Mismatch between selector place:scale: and argument array (")},
        {"not a struct", Selector("place:scale:"), {String::make(QStringLiteral("r")), Number::fromInt(1)},
            ExceptionName::InvalidArgument, QStringLiteral("Encountered an unknown struct argument")},
        {"no such method", Selector("vanish:"), {Number::fromInt(1)}, ExceptionName::InternalInconsistency,
            QStringLiteral("Could not get a signature for selector vanish:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            manager->registerUndo(probe.get(), c.selector, c.arguments.data(), unsigned(c.arguments.size()));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), c.exception);
            EXPECT_TRUE(exception.reason().startsWith(c.reasonStart)) << exception.reason().toStdString();
        }
        EXPECT_FALSE(manager->canUndo()) << "nothing was registered";
    }
}

TEST_F(KRUUndoManagerTest, RunLoopSwitchClosesGroupsThroughAnOrderedPerform)
{
    UndoManager::setEndsTopLevelGroupingsAfterRunLoopIterations(true);
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    page->setTitle(QStringLiteral("a"));
    endEvent();
    EXPECT_EQ(manager->groupingLevel(), 1) << "the group waits for the run loop, not the end of the event";
    RunLoop& loop = RunLoop::current();
    loop.performAfterDelay([&] { loop.stop(); }, 0);
    loop.runUntilDate(QDeadlineTimer(5000));
    UndoManager::setEndsTopLevelGroupingsAfterRunLoopIterations(false);
    EXPECT_EQ(manager->groupingLevel(), 0);
    EXPECT_TRUE(manager->canUndo());
}

TEST_F(KRUUndoManagerTest, DescriptionShowsBothStacks)
{
    const QString text = manager->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(KRUUndoManager*) 0x")));
    EXPECT_TRUE(text.contains(QStringLiteral(" (enabled)\nRedo stack:\nCount: 0 calculatedCount: 0\nUndo stack:\n")));
}

TEST_F(KRUUndoManagerTest, FailingRecordLeavesTheManagerUsable)
{
    UndoProbe::staticClass().addMethod(Selector("fail:"), [](Object&, const Arguments&) -> Ref<Object> {
        raiseException(ExceptionName::Generic, QStringLiteral("record failed"));
    });
    const Ref<UndoProbe> probe = UndoProbe::make(QStringLiteral("p"));
    manager->registerUndo(probe.get(), Selector("fail:"), nullptr);
    endEvent();
    EXPECT_EQ(reasonOf([&] { manager->undo(); }), QStringLiteral("record failed"));
    EXPECT_FALSE(manager->isUndoing());
    EXPECT_EQ(manager->groupingLevel(), 0);

    // Work goes on: the next edit lands on the undo stack and undoes normally.
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    page->setTitle(QStringLiteral("a"));
    endEvent();
    manager->undo();
    EXPECT_EQ(page->title(), QString());
    EXPECT_TRUE(manager->canRedo());
}

TEST_F(KRUUndoManagerTest, MessagesTheManagerAnswersArePerformedNotRecorded)
{
    const Ref<UndoProbe> probe = UndoProbe::make();
    AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->prepareWithInvocationTarget(probe.get())
        .perform(Selector("setPendingActionNameForUndo:"), {String::make(QStringLiteral("Named"))});
    EXPECT_EQ(KRUUndoManager::pendingActionName(), QStringLiteral("Named"));
    EXPECT_FALSE(manager->canUndo());
}

TEST_F(KRUUndoManagerTest, RunLoopClosesEachEventsGroupAtItsEnd)
{
    // No explicit end of event here: the run loop's end-of-event hook closes the groups.
    const Ref<TitledThing> page = TitledThing::make(manager.get(), QStringLiteral("start"));
    RunLoop& loop = RunLoop::current();
    int levelInEvent = -1;
    loop.performAfterDelay(
        [&] {
            page->setTitle(QStringLiteral("a"));
            page->setTitle(QStringLiteral("b"));
            levelInEvent = manager->groupingLevel();
            loop.stop();
        },
        0);
    loop.runUntilDate(QDeadlineTimer(5000));
    loop.runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(levelInEvent, 1);
    EXPECT_EQ(manager->groupingLevel(), 0) << "the event's group was closed when the event ended";

    loop.performAfterDelay(
        [&] {
            page->setTitle(QStringLiteral("c"));
            loop.stop();
        },
        0);
    loop.runUntilDate(QDeadlineTimer(5000));
    loop.runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(manager->groupingLevel(), 0);
    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("b")) << "the second event was a step of its own";
    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("start"));
    EXPECT_FALSE(manager->canUndo());
}

TEST_F(KRUUndoManagerTest, ARecordRefusedOutsideAGroupKeepsTheRedoSteps)
{
    manager->setGroupsByEvent(false);
    const Ref<TitledThing> page = TitledThing::make(manager.get());
    manager->beginUndoGrouping();
    page->setTitle(QStringLiteral("a"));
    manager->endUndoGrouping();
    manager->undo();
    ASSERT_TRUE(manager->canRedo());

    EXPECT_TRUE(reasonOf([&] { page->setTitle(QStringLiteral("b")); })
                    .endsWith(QStringLiteral("must begin a group before registering undo\n")));
    EXPECT_TRUE(manager->canRedo()) << "the refused record cleared nothing";
    manager->redo();
    EXPECT_EQ(page->title(), QStringLiteral("a"));
}
