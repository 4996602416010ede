#include "KRDConnectionController.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDDisplayCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDGraphicStyle.h"
#include "KRDSelectionController.h"
#include "KRDShapeInfo.h"
#include "KRDStickyNoteInfo.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUUndoManager.h"

#include "TessaryConnectionTestSupport.h"
#include "TessaryTestDrawable.h"

#include "Array.h"
#include "MenuItem.h"
#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "Set.h"
#include "String.h"
#include "Window.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>

namespace {

/// A responder standing at the end of a window's chain, as a window controller does.
class ConnectionControllerTestChainEnd : public Responder {
    TV_OBJECT(ConnectionControllerTestChainEnd)
public:
    static Ref<ConnectionControllerTestChainEnd> make()
    {
        return Ref<ConnectionControllerTestChainEnd>::adopt(new ConnectionControllerTestChainEnd);
    }

protected:
    ConnectionControllerTestChainEnd() = default;
    ~ConnectionControllerTestChainEnd() override = default;
};

class ConnectionControllerTestDelegate : public KRDConnectionControllerDelegate {
public:
    bool canConnectDrawable(KRDConnectionController&, KRDDrawableInfo& first, KRDDrawableInfo& second) override
    {
        asked.push_back({&first, &second});
        return answer;
    }
    bool answer = true;
    std::vector<std::pair<KRDDrawableInfo*, KRDDrawableInfo*>> asked;
};

struct ConnectionControllerFixture {
    Ref<TessaryConnectionTestHost> host = TessaryConnectionTestHost::make();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 600, 400), 0);
    Ref<ConnectionControllerTestChainEnd> chainEnd = ConnectionControllerTestChainEnd::make();
    Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 600, 400));
    Ref<KRDConnectionController> controller;
    Ref<TessaryTestDrawable> upper = host->addDrawable(Rect::makeXYWH(0, 0, 100, 50));
    Ref<TessaryTestDrawable> lower = host->addDrawable(Rect::makeXYWH(300, 200, 100, 50));
    Ref<TessaryTestDrawable> third = host->addDrawable(Rect::makeXYWH(0, 300, 100, 50));
    std::map<const Object*, int> routes;
    NotificationToken token;

    ConnectionControllerFixture()
    {
        window->setNextResponder(chainEnd.get());
        canvas->setWindow(window.get());
        for (KRDDrawableInfo* drawable : {upper.get(), lower.get(), third.get()})
            show(*drawable);
        controller = KRDConnectionController::initWithDrawableStorage(host.get(), canvas.get());
        // Routing ends by announcing the path source alone (after the geometry it set).
        token = host->notificationCenter()->addObserver(KRDPropertiesChangedNotification, nullptr, [this](Notification& n) {
            const Ref<Set> keys = n.userInfo()->objectForKeyAs<Set>(KRDPropertiesChangedNotificationPropertiesKey);
            if (objectCast<KRDConnectionLineInfo>(n.sender()) && keys && keys->count() == 1
                && keys->containsObject(str(KRDShapePathSourceProperty).get()))
                ++routes[n.sender()];
        });
        // The canvas shows what enters the storage, as an editing canvas does.
        host->onLineAdded = [this](KRDDrawableInfo& line) { show(line); };
    }
    ~ConnectionControllerFixture()
    {
        token.reset();
        controller->teardown();
    }

    KRDDrawableRep* show(KRDDrawableInfo& drawable)
    {
        if (KRDDrawableRep* shown = canvas->repForInfo(&drawable))
            return shown;
        Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(drawable);
        canvas->addDrawableRep(rep.get());
        return rep.get();
    }
    void select(std::initializer_list<KRDDrawableInfo*> drawables)
    {
        KRDSelectionController* selection = canvas->selectionController();
        selection->deselectAll();
        for (KRDDrawableInfo* drawable : drawables)
            selection->addToSelection(show(*drawable));
    }
    bool canConnect()
    {
        const Ref<MenuItem> item = MenuItem::create(QStringLiteral("Connect"), Selector("addConnection:"));
        return controller->validateUserInterfaceItem(item.get());
    }
    /// The record of the connection the controller made, whose line the host took in last.
    KRDConnectionInfo* connectSelection()
    {
        const std::size_t before = host->drawables().size();
        controller->addConnection(nullptr);
        if (host->drawables().size() != before + 1)
            return nullptr;
        auto* line = objectCast<KRDConnectionLineInfo>(host->drawables().back().get());
        return line ? line->connectionInfo() : nullptr;
    }
    void turnRunLoop(const QString& mode = RunLoopMode::Default)
    {
        RunLoop::current().runMode(mode, QDeadlineTimer(std::chrono::milliseconds(5)));
    }
};

} // namespace

TV_DEFINE_CLASS(ConnectionControllerTestChainEnd, Responder)

TEST(KRDConnectionControllerTest, TheControllerStandsBehindTheLastResponderUntilTornDown)
{
    ConnectionControllerFixture f;
    EXPECT_EQ(f.window->nextResponder(), f.chainEnd.get());
    EXPECT_EQ(f.chainEnd->nextResponder(), f.controller.get());
    f.select({f.upper.get(), f.lower.get()});
    EXPECT_TRUE(f.window->tryToPerform(Selector("addConnection:"), nullptr)) << "the action reaches it through the chain";
    EXPECT_TRUE(f.upper->isConnected());

    const Ref<ConnectionControllerTestChainEnd> after = ConnectionControllerTestChainEnd::make();
    f.controller->setNextResponder(after.get());
    f.controller->teardown();
    EXPECT_EQ(f.chainEnd->nextResponder(), after.get()) << "the chain closes over the gap";
    f.controller = KRDConnectionController::initWithDrawableStorage(f.host.get(), f.canvas.get());
    EXPECT_EQ(after->nextResponder(), f.controller.get());
}

TEST(KRDConnectionControllerTest, OnlyTwoUnlockedConnectableDrawablesNotYetConnectedCanBeConnected)
{
    ConnectionControllerFixture f;
    const Ref<KRDStickyNoteInfo> note = KRDStickyNoteInfo::stickyNoteInfoWithGeometry(
        KRDAffineGeometry::create(Size{100, 100}, Size{100, 100}, true, true, Point{400, 0}, 0, false, false).get(),
        f.host->stylesheet()->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false).get());
    ASSERT_TRUE(note);
    note->setStorage(f.host.get());

    f.select({f.upper.get()});
    EXPECT_FALSE(f.canConnect()) << "one";
    f.select({f.upper.get(), f.lower.get(), f.third.get()});
    EXPECT_FALSE(f.canConnect()) << "three";
    f.select({f.upper.get(), note.get()});
    EXPECT_FALSE(f.canConnect()) << "a sticky note";
    f.select({f.upper.get(), f.lower.get()});
    EXPECT_TRUE(f.canConnect());
    f.third->setIsLocked(true);
    f.select({f.upper.get(), f.lower.get(), f.third.get()});
    EXPECT_TRUE(f.canConnect()) << "a locked drawable does not count";
    f.third->setIsLocked(false);

    f.select({f.upper.get(), f.lower.get()});
    KRDConnectionInfo* record = f.connectSelection();
    ASSERT_TRUE(record);
    for (auto pair : {std::pair{f.upper.get(), f.lower.get()}, std::pair{f.lower.get(), f.upper.get()}}) {
        f.select({pair.first, pair.second});
        EXPECT_FALSE(f.canConnect()) << "already connected, either order";
    }
    f.select({f.upper.get(), record->lineInfo()});
    EXPECT_FALSE(f.canConnect()) << "a connection line";

    ConnectionControllerTestDelegate delegate;
    f.controller->setDelegate(&delegate);
    f.select({f.third.get(), f.upper.get()});
    EXPECT_TRUE(f.canConnect());
    delegate.answer = false;
    EXPECT_FALSE(f.canConnect());
    ASSERT_EQ(delegate.asked.size(), 2u);
    EXPECT_EQ(delegate.asked[0].first, f.third.get()) << "asked in selection order";
    EXPECT_EQ(delegate.asked[0].second, f.upper.get());
    f.controller->setDelegate(nullptr);

    const Ref<MenuItem> other = MenuItem::create(QStringLiteral("Other"), Selector("copy:"));
    EXPECT_FALSE(f.controller->validateUserInterfaceItem(other.get())) << "any other action";
    note->setStorage(nullptr);
}

TEST(KRDConnectionControllerTest, ConnectingMakesTheUpperDrawableTheHeadAndSelectsTheLineAsOneUndoStep)
{
    struct Case {
        const char* name;
        float lowerY;
        bool upperFirst; // selection order
        bool upperIsHead;
    };
    const Case cases[] = {
        {"upper selected first", 200, true, true},
        {"upper selected second", 200, false, true},
        {"same height: the first selected", 0, false, false},
        {"same height: the first selected, other order", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionControllerFixture f;
        f.lower->setPosition(Point{300, c.lowerY});
        if (c.upperFirst)
            f.select({f.upper.get(), f.lower.get()});
        else
            f.select({f.lower.get(), f.upper.get()});
        KRDConnectionInfo* record = f.connectSelection();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->info1(), c.upperIsHead ? f.upper.get() : f.lower.get());
        EXPECT_EQ(record->info2(), c.upperIsHead ? f.lower.get() : f.upper.get());
        EXPECT_EQ(f.host->undo().undoActionName(), QStringLiteral("Connect"));
        EXPECT_FALSE(record->lineInfo()->style()->valueForProperty(KRDFillProperty))
            << "connection lines are never filled, whatever the default line style says";
    }

    ConnectionControllerFixture f;
    f.select({f.upper.get(), f.lower.get()});
    const Ref<KRDConnectionInfo> record = Ref<KRDConnectionInfo>::retain(f.connectSelection());
    ASSERT_TRUE(record);
    KRDConnectionLineInfo* line = record->lineInfo();
    const std::vector<Ref<KRDDrawableRep>>& selected = f.canvas->selectionController()->selectedReps();
    ASSERT_EQ(selected.size(), 1u) << "the new line alone is selected";
    EXPECT_EQ(selected[0]->info(), line);

    f.host->undo().undo();
    EXPECT_FALSE(f.host->holds(line));
    EXPECT_FALSE(f.upper->isConnected());
    EXPECT_FALSE(f.lower->isConnected());
    f.host->undo().redo();
    EXPECT_TRUE(f.host->holds(line));
    EXPECT_TRUE(f.host->connectionStorage()->isDrawableConnectedToDrawable(f.upper.get(), f.lower.get()));
    EXPECT_TRUE(f.host->connectionStorage()->isDrawableConnectedToDrawable(f.lower.get(), f.upper.get()));
}

TEST(KRDConnectionControllerTest, ManyChangesInOneTurnRouteEachAttachedLineOnce)
{
    for (const QString& mode : {RunLoopMode::Default, RunLoopMode::EventTracking}) {
        SCOPED_TRACE(mode.toStdString());
        ConnectionControllerFixture f;
        const Ref<KRDConnectionInfo> first = f.host->connect(*f.upper, *f.lower);
        const Ref<KRDConnectionInfo> second = f.host->connect(*f.third, *f.upper);
        const Ref<KRDConnectionInfo> apart = f.host->connect(*f.lower, *f.third);
        f.routes.clear();

        for (int i = 1; i <= 10; ++i)
            f.upper->setPosition(Point{float(i), float(2 * i)});
        EXPECT_TRUE(f.routes.empty()) << "nothing routes before the run loop turns";
        EXPECT_TRUE(f.controller->hasPendingUpdate());
        f.turnRunLoop(mode);
        EXPECT_EQ(f.routes[first->lineInfo()], 1);
        EXPECT_EQ(f.routes[second->lineInfo()], 1);
        EXPECT_EQ(f.routes.count(apart->lineInfo()), 0u) << "a line not attached to the moved drawable stays";
        EXPECT_FALSE(f.controller->hasPendingUpdate());
        const Point head = f.upper->connectionAnchorPoint();
        const Point tail = f.lower->connectionAnchorPoint();
        EXPECT_NEAR(first->lineInfo()->naturalSize().height, std::hypot(tail.x - head.x, tail.y - head.y), 0.01)
            << "routed to where the drawable ended up";

        f.routes.clear();
        f.upper->sendChangeNotificationForProperty(KRDOpacityProperty);
        EXPECT_FALSE(f.controller->hasPendingUpdate()) << "opacity does not move an outline";
        f.turnRunLoop(mode);
        EXPECT_TRUE(f.routes.empty());
    }
}

TEST(KRDConnectionControllerTest, ATornDownControllerRoutesNothingMore)
{
    ConnectionControllerFixture f;
    const Ref<KRDConnectionInfo> record = f.host->connect(*f.upper, *f.lower);
    f.routes.clear();
    f.upper->setPosition(Point{50, 50});
    ASSERT_TRUE(f.controller->hasPendingUpdate());
    f.controller->teardown();
    EXPECT_FALSE(f.controller->hasPendingUpdate());
    f.turnRunLoop();
    f.upper->setPosition(Point{60, 60});
    f.turnRunLoop();
    EXPECT_TRUE(f.routes.empty());
}

TEST(KRDConnectionControllerTest, RemovingLinesAmongDrawablesTakesThemOutOfSelectionAndRegistry)
{
    ConnectionControllerFixture f;
    f.select({f.upper.get(), f.lower.get()});
    const Ref<KRDConnectionInfo> record = Ref<KRDConnectionInfo>::retain(f.connectSelection());
    ASSERT_TRUE(record);
    const Ref<KRDConnectionLineInfo> line = Ref<KRDConnectionLineInfo>::retain(record->lineInfo());
    ASSERT_EQ(f.canvas->selectionController()->selectedReps().size(), 1u);

    const Ref<Array> kept = f.controller->removeConnectionLinesInInfos(*Array::make({f.upper, line, f.third}));
    ASSERT_EQ(kept->count(), 2u);
    EXPECT_EQ(kept->objectAtIndex(0).get(), f.upper.get());
    EXPECT_EQ(kept->objectAtIndex(1).get(), f.third.get());
    EXPECT_TRUE(f.canvas->selectionController()->selectedReps().empty());
    EXPECT_FALSE(f.host->holds(line.get()));
    EXPECT_FALSE(f.upper->isConnected());

    // The same through views.
    f.select({f.third.get(), f.lower.get()});
    KRDConnectionInfo* other = f.connectSelection();
    ASSERT_TRUE(other);
    KRDDrawableRep* lineRep = f.canvas->repForInfo(other->lineInfo());
    ASSERT_TRUE(lineRep);
    const std::vector<Ref<KRDDrawableRep>> keptReps = f.controller->removeConnectionLinesInReps(
        {Ref<KRDDrawableRep>::retain(lineRep), Ref<KRDDrawableRep>::retain(f.canvas->repForInfo(f.lower.get()))});
    ASSERT_EQ(keptReps.size(), 1u);
    EXPECT_EQ(keptReps[0]->info(), f.lower.get());
    EXPECT_FALSE(f.lower->isConnected());
    EXPECT_TRUE(f.canvas->selectionController()->selectedReps().empty());
}
