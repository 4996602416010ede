#include "KRUUndoSession.h"

#include "KRUUndoManager.h"
#include "KRUUndoObject.h"
#include "KRUUndoSessionDelegate.h"
#include "UndoTestObjects.h"

#include "Null.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::AssertionsAsInProgram;

namespace {

/// Counts what its sessions tell it, and which session was current to records replayed meanwhile.
class SessionWatcher : public Object, public KRUUndoSessionDelegate {
    TV_OBJECT(SessionWatcher)
public:
    static Ref<SessionWatcher> make() { return Ref<SessionWatcher>::adopt(new SessionWatcher); }

    void beginUndoSessionWithTargetCookie(Object* targetCookie, unsigned flags) override
    {
        ++begins;
        lastCookie = targetCookie;
        lastFlags = flags;
    }
    void endUndoSessionWithTargetCookie(Object*, unsigned) override { ++ends; }

    int begins = 0;
    int ends = 0;
    Object* lastCookie = nullptr;
    unsigned lastFlags = 0;
};
TV_DEFINE_CLASS(SessionWatcher, Object)

void endSessionEvent()
{
    UndoManager::endTopLevelGroupings();
}

class KRUUndoSessionTest : public ::testing::Test {
protected:
    void SetUp() override { UndoProbe::journal().clear(); }
    void TearDown() override { endSessionEvent(); }

    /// Registers one note in its own event.
    void noteInEvent(const QString& text)
    {
        manager->registerUndo(probe.get(), UndoProbe::noteSelector(), String::make(text));
        endSessionEvent();
    }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    Ref<UndoProbe> probe = UndoProbe::make(QStringLiteral("p"));
    Ref<SessionWatcher> watcher = SessionWatcher::make();
    Ref<String> cookie = String::make(QStringLiteral("cookie"));
};

} // namespace

TEST_F(KRUUndoSessionTest, SessionOverThreeEventsBracketsEachPassOnce)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get(), QStringLiteral("0"));
    manager->beginUndoSession(5, watcher, cookie);
    EXPECT_NE(manager->pendingSession(), nullptr);
    page->setTitle(QStringLiteral("1"));
    endSessionEvent();
    KRUUndoSession* session = manager->currentSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(manager->pendingSession(), nullptr);
    page->setTitle(QStringLiteral("2"));
    endSessionEvent();
    page->setTitle(QStringLiteral("3"));
    endSessionEvent();
    manager->endUndoSession();
    EXPECT_EQ(manager->currentSession(), nullptr);
    EXPECT_EQ(watcher->begins, 0) << "the delegate is not told going forward";

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        manager->undo();
        EXPECT_EQ(manager->currentSession(), session) << "the replay entered the stretch";
        manager->undo();
        EXPECT_EQ(manager->currentSession(), session);
        manager->undo();
        EXPECT_EQ(manager->currentSession(), nullptr) << "the replay left the stretch";
        EXPECT_EQ(page->title(), QStringLiteral("0"));
        EXPECT_EQ(watcher->begins, 2 * pass + 1);
        EXPECT_EQ(watcher->ends, 2 * pass + 1);

        manager->redo();
        EXPECT_EQ(manager->currentSession(), session);
        manager->redo();
        manager->redo();
        EXPECT_EQ(manager->currentSession(), nullptr);
        EXPECT_EQ(page->title(), QStringLiteral("3"));
        EXPECT_EQ(watcher->begins, 2 * pass + 2);
        EXPECT_EQ(watcher->ends, 2 * pass + 2);
    }
    EXPECT_EQ(watcher->lastCookie, cookie.get());
    EXPECT_EQ(watcher->lastFlags, 5u);
}

TEST_F(KRUUndoSessionTest, StepHoldsTheSessionRecordsAroundItsRegistration)
{
    manager->beginUndoSession(0, watcher, cookie);
    noteInEvent(QStringLiteral("only"));
    manager->endUndoSession();

    // Newest first: end mark, session-end record, the note, session-start record, begin mark.
    const QString dump = manager->description();
    const int undoPart = dump.indexOf(QStringLiteral("Undo stack:\n"));
    const QStringList lines = dump.mid(undoPart).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral("Count: 1 calculatedCount: 5"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("endUndoGrouping -- Deactivated: 0")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("target: KRUUndoSession 0x")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("selector:beginUndo: -- arg:Null 0x")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("target: UndoProbe 0x")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("selector:endUndo: -- arg:none 0x0")));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("beginUndoGrouping -- Deactivated: 0")));
}

TEST_F(KRUUndoSessionTest, UnusedSessionsLeaveNoRecord)
{
    manager->beginUndoSession(0, watcher, cookie);
    manager->endUndoSession();
    EXPECT_EQ(manager->pendingSession(), nullptr);
    EXPECT_FALSE(manager->canUndo());

    manager->beginUndoSession(0, watcher, cookie);
    manager->cancelUndoSession();
    EXPECT_EQ(manager->pendingSession(), nullptr);
    EXPECT_FALSE(manager->canUndo());

    noteInEvent(QStringLiteral("a"));
    manager->beginUndoSession(0, watcher, cookie);
    manager->undo();
    EXPECT_EQ(manager->pendingSession(), nullptr) << "undo drops a pending session";
    noteInEvent(QStringLiteral("b"));
    EXPECT_EQ(manager->currentSession(), nullptr);
}

TEST_F(KRUUndoSessionTest, CancelledSessionReplaysItsRecordsWithoutTheDelegate)
{
    const Ref<TitledThing> page = TitledThing::make(manager.get(), QStringLiteral("start"));
    manager->beginUndoSession(0, watcher, cookie);
    page->setTitle(QStringLiteral("a"));
    endSessionEvent();
    page->setTitle(QStringLiteral("b"));
    endSessionEvent();
    manager->cancelUndoSession();
    EXPECT_EQ(manager->currentSession(), nullptr);

    manager->undo();
    manager->undo();
    EXPECT_EQ(page->title(), QStringLiteral("start"));
    EXPECT_EQ(manager->currentSession(), nullptr);
    manager->redo();
    manager->redo();
    EXPECT_EQ(page->title(), QStringLiteral("b"));
    EXPECT_EQ(watcher->begins, 0);
    EXPECT_EQ(watcher->ends, 0);
}

TEST_F(KRUUndoSessionTest, MisuseIsReportedAndWorkGoesOn)
{
    AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->beginUndoSession(0, watcher, cookie);
    manager->beginUndoSession(0, watcher, cookie);
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("begin called without end.")));
    noteInEvent(QStringLiteral("a"));
    EXPECT_NE(manager->currentSession(), nullptr) << "the second session replaced the first";

    const Ref<KRUUndoSession> orphan = KRUUndoSession::make();
    orphan->beginUndo(nullptr);
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("No undo manager.")));
    manager->endUndoSession();
    EXPECT_EQ(manager->currentSession(), nullptr);
}

TEST_F(KRUUndoSessionTest, FlagsAndCoalescing)
{
    const Ref<KRUUndoSession> session = KRUUndoSession::make();
    EXPECT_TRUE(session->canCoalesce());
    session->setActionFlags(KRUUndoSession::CannotCoalesceFlag | 1);
    EXPECT_FALSE(session->canCoalesce());
    session->setActionFlags(1);
    EXPECT_TRUE(session->canCoalesce());
}
