#include "UndoManager.h"

#include "Exception.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "String.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The smallest complete undo manager: a list of named steps per direction, built on the base's
// registration, switches, event grouping and notifications.
class ListUndoManager : public UndoManager {
    TV_OBJECT(ListUndoManager)
public:
    static Ref<ListUndoManager> make() { return Ref<ListUndoManager>::adopt(new ListUndoManager); }

    struct Step {
        QString name;
        std::vector<Ref<Invocation>> records;
    };
    struct History {
        std::vector<Step> steps;
        int level = 0;
    };
    History undoHistory;
    History redoHistory;

    void beginUndoGrouping() override
    {
        if (!isUndoRegistrationEnabled())
            return;
        if (forward())
            prepareEventGrouping();
        if (current().level++ == 0)
            current().steps.push_back({});
        if (forward())
            postNotification(UndoManagerNotification::DidOpenUndoGroup);
    }
    void endUndoGrouping() override
    {
        if (!isUndoRegistrationEnabled())
            return;
        if (current().level == 0)
            raiseInvalidState(QStringLiteral("endUndoGrouping"), QStringLiteral("endUndoGrouping called with no matching begin\n"));
        if (forward())
            postNotification(UndoManagerNotification::WillCloseUndoGroup);
        --current().level;
    }
    int groupingLevel() const override { return const_cast<ListUndoManager*>(this)->current().level; }
    void undo() override
    {
        postCheckpointNotification();
        if (isEventGroupOpen() && undoHistory.level == 1) {
            endUndoGrouping();
            withdrawEventGrouping();
        }
        undoNestedGroup();
    }
    void undoNestedGroup() override { replay(undoHistory, true); }
    void redo() override { replay(redoHistory, false); }
    bool canUndo() override { return !undoHistory.steps.empty(); }
    bool canRedo() override { return !redoHistory.steps.empty(); }
    void setActionName(const QString& name) override
    {
        if (name.isNull() || !isUndoRegistrationEnabled())
            return;
        prepareEventGrouping();
        current().steps.back().name = name;
    }
    QString undoActionName() const override { return nameOf(undoHistory); }
    QString redoActionName() const override { return nameOf(redoHistory); }
    void removeAllActions() override
    {
        undoHistory = {};
        redoHistory = {};
        UndoManager::removeAllActions();
    }
    void removeAllActionsWithTarget(Object*) override {}

protected:
    void registerInvocation(Ref<Invocation> invocation) override
    {
        if (forward())
            redoHistory = {};
        prepareEventGrouping();
        if (current().level == 0)
            raiseInvalidState(QStringLiteral("registerUndo"), QStringLiteral("must begin a group before registering undo\n"));
        current().steps.back().records.push_back(std::move(invocation));
    }

private:
    bool forward() const { return !isUndoing() && !isRedoing(); }
    History& current() { return isUndoing() ? redoHistory : undoHistory; }
    static QString nameOf(const History& history) { return history.steps.empty() ? QString() : history.steps.back().name; }

    void replay(History& from, bool undoing)
    {
        if (from.steps.empty())
            return;
        undoing ? setUndoing(true) : setRedoing(true);
        postNotification(undoing ? UndoManagerNotification::WillUndoChange : UndoManagerNotification::WillRedoChange);
        Step step = std::move(from.steps.back());
        from.steps.pop_back();
        beginUndoGrouping();
        current().steps.back().name = step.name;
        for (auto it = step.records.rbegin(); it != step.records.rend(); ++it)
            (*it)->invoke();
        endUndoGrouping();
        postNotification(undoing ? UndoManagerNotification::DidUndoChange : UndoManagerNotification::DidRedoChange);
        undoing ? setUndoing(false) : setRedoing(false);
    }
protected:
    ~ListUndoManager() override = default;
};
TV_DEFINE_CLASS(ListUndoManager, UndoManager)

// A model whose "setTitle:" registers its own inverse through the recorder.
class Page : public Object {
    TV_OBJECT(Page)
public:
    static Ref<Page> make(UndoManager* undo) { return Ref<Page>::adopt(new Page(undo)); }
    Ref<String> title;

    static const Selector& setTitleSelector()
    {
        static const Selector selector("setTitle:");
        static const bool added = [] {
            Page::staticClass().addMethod(selector, [](Object& self, const Arguments& arguments) {
                static_cast<Page&>(self).setTitle(objectCast<String>(arguments.at(0)));
                return Ref<Object>();
            });
            return true;
        }();
        (void)added;
        return selector;
    }
    void setTitle(Ref<String> newTitle)
    {
        m_undo->prepareWithInvocationTarget(this).perform(setTitleSelector(), {title});
        title = std::move(newTitle);
    }

private:
    explicit Page(UndoManager* undo) : m_undo(undo) {}
    UndoManager* m_undo;
protected:
    ~Page() override = default;
};
TV_DEFINE_CLASS(Page, Object)

QString titleOf(const Page& page)
{
    return page.title ? page.title->string() : QString();
}

QString reasonOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.name() + QStringLiteral(": ") + exception.reason();
    }
    return QString();
}

class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager->setGroupsByEvent(false); }
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    Ref<ListUndoManager> manager = ListUndoManager::make();
};

} // namespace

TEST_F(UndoManagerTest, DefaultState)
{
    Ref<ListUndoManager> fresh = ListUndoManager::make();
    EXPECT_TRUE(fresh->groupsByEvent());
    EXPECT_TRUE(fresh->isUndoRegistrationEnabled());
    EXPECT_EQ(fresh->levelsOfUndo(), 0u);
    EXPECT_EQ(fresh->runLoopModes().size(), 1);
    EXPECT_FALSE(fresh->isUndoing());
    EXPECT_FALSE(fresh->isRedoing());
}

TEST_F(UndoManagerTest, DisabledRegistrationCountsAndDropsRegistrations)
{
    Ref<Page> page = Page::make(manager.get());
    manager->disableUndoRegistration();
    manager->disableUndoRegistration();
    manager->enableUndoRegistration();
    EXPECT_FALSE(manager->isUndoRegistrationEnabled()) << "two disables need two enables";
    page->setTitle(String::make(QStringLiteral("dropped")));
    manager->registerUndo(page.get(), Page::setTitleSelector(), nullptr);
    EXPECT_FALSE(manager->canUndo());
    EXPECT_EQ(manager->preparedTarget(), nullptr) << "a dropped forwarded message still uses up the prepared target";
    manager->enableUndoRegistration();
    EXPECT_TRUE(manager->isUndoRegistrationEnabled());

    const QString reason = reasonOf([&] { manager->enableUndoRegistration(); });
    EXPECT_TRUE(reason.startsWith(QStringLiteral("NSInternalInconsistencyException: enableUndoRegistration: ListUndoManager 0x")));
    EXPECT_TRUE(reason.endsWith(QStringLiteral(" is in invalid state, enableUndoRegistration may only be invoked with "
                                               "matching call to disableUndoRegistration\n")));
    EXPECT_TRUE(manager->isUndoRegistrationEnabled()) << "the count stays at 0";

    manager->disableUndoRegistration();
    manager->removeAllActions();
    EXPECT_TRUE(manager->isUndoRegistrationEnabled()) << "removing all actions enables registration again";
}

TEST_F(UndoManagerTest, RecorderRecordsRetainedArgumentsAndUndoInvokesThem)
{
    Ref<Page> page = Page::make(manager.get());
    Ref<String> first = String::make(QStringLiteral("First"));
    page->title = first;
    ASSERT_EQ(first->refCount(), 2);

    manager->beginUndoGrouping();
    page->setTitle(String::make(QStringLiteral("Second")));
    manager->endUndoGrouping();
    EXPECT_EQ(first->refCount(), 2) << "the page let go of it, the recorded invocation holds it";
    EXPECT_EQ(page->refCount(), 1) << "the target is not retained";
    ASSERT_EQ(manager->undoHistory.steps.size(), 1u);
    const Ref<Invocation>& recorded = manager->undoHistory.steps[0].records.at(0);
    EXPECT_EQ(recorded->target(), page.get());
    EXPECT_EQ(recorded->selector(), Page::setTitleSelector());
    EXPECT_EQ(recorded->arguments().at(0), first);

    manager->undo();
    EXPECT_EQ(titleOf(*page), QStringLiteral("First"));
    EXPECT_TRUE(manager->canRedo()) << "the replayed setter recorded its inverse for redo";
    manager->redo();
    EXPECT_EQ(titleOf(*page), QStringLiteral("Second"));
    manager->removeAllActions();
    EXPECT_EQ(first->refCount(), 1);

    const QString reason = reasonOf([&] { manager->forwardInvocation(Page::setTitleSelector(), {nullptr}); });
    EXPECT_TRUE(reason.startsWith(QStringLiteral("NSInternalInconsistencyException: forwardInvocation:: ListUndoManager 0x")));
    EXPECT_TRUE(reason.endsWith(QStringLiteral(" received forwarded invocation while invocation target is nil. "
                                               "Call prepareWithInvocationTarget: before invoking setTitle:")));
}

TEST_F(UndoManagerTest, InvocationChecksItsArgumentsAndAnswersNullForNilTarget)
{
    EXPECT_THROW(Invocation::make(nullptr, Selector("setTitle:"), {}), Exception);
    EXPECT_THROW(Invocation::make(nullptr, Selector("undo"), {nullptr}), Exception);
    Ref<Invocation> toNil = Invocation::make(nullptr, Selector("setTitle:"), {String::make(QStringLiteral("x"))});
    EXPECT_EQ(toNil->invoke(), nullptr);
}

TEST_F(UndoManagerTest, ActionNamesAndMenuTitles)
{
    Ref<Page> page = Page::make(manager.get());
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("Undo"));
    EXPECT_EQ(manager->redoMenuItemTitle(), QStringLiteral("Redo"));

    manager->beginUndoGrouping();
    page->setTitle(String::make(QStringLiteral("a")));
    manager->endUndoGrouping();
    EXPECT_EQ(manager->undoActionName(), QString());
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("Undo")) << "an unnamed step";

    manager->beginUndoGrouping();
    page->setTitle(String::make(QStringLiteral("b")));
    manager->setActionName(QStringLiteral("Typing"));
    manager->endUndoGrouping();
    EXPECT_EQ(manager->undoMenuItemTitle(), QStringLiteral("Undo Typing"));
    manager->undo();
    EXPECT_EQ(manager->redoActionName(), QStringLiteral("Typing"));
    EXPECT_EQ(manager->redoMenuItemTitle(), QStringLiteral("Redo Typing"));
    EXPECT_EQ(manager->undoMenuTitleForUndoActionName(QStringLiteral("Move")), QStringLiteral("Undo Move"));
    EXPECT_EQ(manager->redoMenuTitleForUndoActionName(QString()), QStringLiteral("Redo"));
}

TEST_F(UndoManagerTest, NotificationsHaveTheirExactNamesAndTheManagerAsSender)
{
    const std::pair<const QString*, const char*> names[] = {
        {&UndoManagerNotification::Checkpoint, "NSUndoManagerCheckpointNotification"},
        {&UndoManagerNotification::DidOpenUndoGroup, "NSUndoManagerDidOpenUndoGroupNotification"},
        {&UndoManagerNotification::WillCloseUndoGroup, "NSUndoManagerWillCloseUndoGroupNotification"},
        {&UndoManagerNotification::WillUndoChange, "NSUndoManagerWillUndoChangeNotification"},
        {&UndoManagerNotification::DidUndoChange, "NSUndoManagerDidUndoChangeNotification"},
        {&UndoManagerNotification::WillRedoChange, "NSUndoManagerWillRedoChangeNotification"},
        {&UndoManagerNotification::DidRedoChange, "NSUndoManagerDidRedoChangeNotification"},
    };
    for (const auto& [constant, text] : names)
        EXPECT_EQ(*constant, QLatin1String(text));

    QStringList posted;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(QString(), manager.get(), [&](Notification& n) {
        posted << n.name().mid(int(qstrlen("NSUndoManager")));
    });
    Ref<Page> page = Page::make(manager.get());
    manager->beginUndoGrouping();
    page->setTitle(String::make(QStringLiteral("a")));
    manager->endUndoGrouping();
    manager->undo();
    EXPECT_EQ(posted, QStringList({"DidOpenUndoGroupNotification", "WillCloseUndoGroupNotification", "CheckpointNotification",
                          "WillUndoChangeNotification", "DidUndoChangeNotification"}));
}

TEST_F(UndoManagerTest, CheckpointIsNotPostedReentrantly)
{
    int checkpoints = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(UndoManagerNotification::Checkpoint,
        manager.get(), [&](Notification&) {
            ++checkpoints;
            manager->undo(); // posts a checkpoint of its own while the first is being delivered
        });
    manager->undo();
    EXPECT_EQ(checkpoints, 1);
}

TEST_F(UndoManagerTest, GroupsByEventOpensAtFirstRegistrationAndClosesAtEndOfEvent)
{
    manager->setGroupsByEvent(true);
    Ref<Page> page = Page::make(manager.get());
    page->setTitle(String::make(QStringLiteral("a")));
    page->setTitle(String::make(QStringLiteral("b")));
    EXPECT_EQ(manager->groupingLevel(), 1);
    EXPECT_EQ(manager->refCount(), 2) << "a manager waiting for the end of the event is kept alive";

    UndoManager::endTopLevelGroupings();
    EXPECT_EQ(manager->groupingLevel(), 0);
    EXPECT_EQ(manager->refCount(), 1);
    ASSERT_EQ(manager->undoHistory.steps.size(), 1u);
    EXPECT_EQ(manager->undoHistory.steps[0].records.size(), 2u) << "one step per event";

    UndoManager::endTopLevelGroupings(); // an event without registrations leaves no step
    EXPECT_EQ(manager->undoHistory.steps.size(), 1u);

    page->setTitle(String::make(QStringLiteral("c")));
    manager->undo(); // closes the event's group itself and withdraws the scheduled closing
    EXPECT_EQ(titleOf(*page), QStringLiteral("b"));
    EXPECT_EQ(manager->refCount(), 1);
    EXPECT_EQ(manager->groupingLevel(), 0);

    // Driven by the real loop: registrations made inside one event close with that event. The
    // loop stops from the observer of the pass that ends it, which runs after the end-of-event
    // hooks, so how long the event took does not matter.
    RunLoop& loop = RunLoop::current();
    int levelInEvent = -1;
    int levelAtPassEnd = -1;
    loop.performAfterDelay([&] {
        page->setTitle(String::make(QStringLiteral("x")));
        page->setTitle(String::make(QStringLiteral("y")));
        levelInEvent = manager->groupingLevel();
        loop.addObserver(RunLoopObserver::create(RunLoopObserver::BeforeWaiting, false, 0,
                             [&](RunLoopObserver&, RunLoopObserver::Activity) {
                                 levelAtPassEnd = manager->groupingLevel();
                                 loop.stop();
                             }),
            RunLoopMode::Default);
    }, 0);
    loop.runUntilDate(QDeadlineTimer(5000));
    EXPECT_EQ(levelInEvent, 1) << "the event's registrations share one open group";
    EXPECT_EQ(levelAtPassEnd, 0) << "the end of the event closed its group";
    EXPECT_EQ(manager->groupingLevel(), 0);
    ASSERT_EQ(manager->undoHistory.steps.size(), 2u);
    EXPECT_EQ(manager->undoHistory.steps[1].records.size(), 2u);

    manager->setGroupsByEvent(false);
    const QString reason = reasonOf([&] { page->setTitle(String::make(QStringLiteral("d"))); });
    EXPECT_TRUE(reason.endsWith(QStringLiteral("must begin a group before registering undo\n")));
}
