#include "View.h"

#include "GraphicsColor.h"
#include "GraphicsContext.h"
#include "Window.h"

#include "Exception.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Fills the lower-left 5 × 5 of its coordinates red, wherever that lands for its flippedness.
class ViewTestCornerView : public View {
public:
    ViewTestCornerView(const Rect& frame, bool flipped)
        : View(frame)
        , m_flipped(flipped)
    {
    }
    bool isFlipped() const override { return m_flipped; }
    void drawRect(const Rect& dirtyRect) override
    {
        dirtyRects.push_back(dirtyRect);
        GraphicsContext* context = GraphicsContext::current();
        ASSERT_TRUE(context);
        flippedWhenDrawn = GraphicsContext::currentIsFlipped();
        context->setShouldAntialias(false);
        context->setFillColor(*GraphicsColor::makeRGB(1, 0, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 5, 5));
    }

    std::vector<Rect> dirtyRects;
    bool flippedWhenDrawn = false;

protected:
    ~ViewTestCornerView() override = default;

private:
    bool m_flipped;
};

class ViewTestFlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }

protected:
    ~ViewTestFlippedView() override = default;
};

// Records the tree hooks in order.
class ViewTestHookView : public View {
public:
    using View::View;
    std::vector<std::string> calls;
    void viewWillMoveToSuperview(View* newSuperview) override { calls.push_back(newSuperview ? "willMoveTo" : "willMoveToNil"); }
    void viewDidMoveToSuperview() override { calls.push_back(superview() ? "didMove" : "didMoveToNil"); }
    void didAddSubview(View*) override { calls.push_back("didAdd"); }
    void willRemoveSubview(View*) override { calls.push_back("willRemove"); }

protected:
    ~ViewTestHookView() override = default;
};

class ViewTestKeyView : public View {
public:
    ViewTestKeyView(bool accepts)
        : View(Rect::makeXYWH(0, 0, 10, 10))
        , m_accepts(accepts)
    {
    }
    bool acceptsFirstResponder() override { return m_accepts; }

protected:
    ~ViewTestKeyView() override = default;

private:
    bool m_accepts;
};

bool viewTestIsRed(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == 0xFFFF0000u;
}


// Draws only while it is allowed to.
class ViewTestGatedView : public ViewTestCornerView {
public:
    ViewTestGatedView(const Rect& frame)
        : ViewTestCornerView(frame, false)
    {
    }
    bool canDraw() const override { return allowed && ViewTestCornerView::canDraw(); }
    bool allowed = false;

protected:
    ~ViewTestGatedView() override = default;
};

// Counts what it is told of its window's key state.
class ViewTestKeyStateView : public View {
public:
    using View::View;
    bool acceptsFirstResponder() override { return true; }
    void windowChangedKeyState() override
    {
        ++told;
        View::windowChangedKeyState();
    }
    int told = 0;

protected:
    ~ViewTestKeyStateView() override = default;
};

} // namespace

TEST(ViewTest, DrawsIntoABitmapWithTheOriginAtTheBottomLeftUnlessFlipped)
{
    struct Case {
        bool flipped;
        int redRowFrom; // the bitmap's rows are counted from its top
    };
    for (const Case& c : {Case{false, 5}, Case{true, 0}}) {
        SCOPED_TRACE(c.flipped ? "flipped" : "unflipped");
        Ref<ViewTestCornerView> view = makeRef<ViewTestCornerView>(Rect::makeXYWH(0, 0, 20, 10), c.flipped);
        QImage bitmap;
        view->cacheDisplayInRect(view->bounds(), bitmap);
        ASSERT_EQ(bitmap.size(), QSize(20, 10));
        EXPECT_EQ(view->flippedWhenDrawn, c.flipped);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool inside = x < 5 && y >= c.redRowFrom && y < c.redRowFrom + 5;
                ASSERT_EQ(viewTestIsRed(bitmap, x, y), inside) << x << ", " << y;
                if (!inside) {
                    ASSERT_EQ(bitmap.pixel(x, y), 0u) << x << ", " << y;
                }
            }
        }
    }
}

TEST(ViewTest, SubviewsDrawAtTheirFramesClippedToTheirBounds)
{
    // A flipped 8 × 8 subview at (10, 2) of an unflipped 20 × 10 view: its red lower-left corner
    // in its own y-down terms is the top-left 5 × 5 of the subview.
    Ref<View> root = View::create(Rect::makeXYWH(0, 0, 20, 10));
    Ref<ViewTestCornerView> sub = makeRef<ViewTestCornerView>(Rect::makeXYWH(10, 2, 8, 8), true);
    root->addSubview(sub.get());
    QImage bitmap;
    root->cacheDisplayInRect(root->bounds(), bitmap);
    // The subview spans bitmap rows 0..7 (y 2..10 from the bottom) and columns 10..17.
    EXPECT_TRUE(viewTestIsRed(bitmap, 10, 0));
    EXPECT_TRUE(viewTestIsRed(bitmap, 14, 4));
    EXPECT_FALSE(viewTestIsRed(bitmap, 14, 5));
    EXPECT_FALSE(viewTestIsRed(bitmap, 9, 0));
    EXPECT_FALSE(viewTestIsRed(bitmap, 15, 0));
    ASSERT_EQ(sub->dirtyRects.size(), 1u);
    EXPECT_EQ(sub->dirtyRects[0], Rect::makeXYWH(0, 0, 8, 8));

    // Only a part of the root asked for: the subview is asked for the part it overlaps.
    sub->dirtyRects.clear();
    QImage part;
    root->cacheDisplayInRect(Rect::makeXYWH(12, 0, 8, 10), part);
    ASSERT_EQ(part.size(), QSize(8, 10));
    EXPECT_TRUE(viewTestIsRed(part, 0, 0));  // subview column 2
    EXPECT_FALSE(viewTestIsRed(part, 3, 0)); // subview column 5
    ASSERT_EQ(sub->dirtyRects.size(), 1u);
    EXPECT_EQ(sub->dirtyRects[0], Rect::makeXYWH(2, 0, 6, 8));

    // Hidden subviews do not draw.
    sub->setHidden(true);
    QImage none;
    root->cacheDisplayInRect(root->bounds(), none);
    EXPECT_FALSE(viewTestIsRed(none, 10, 0));
}

TEST(ViewTest, ConvertsPointsBetweenFlippedAndUnflippedViews)
{
    Ref<View> root = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<View> flipped = makeRef<ViewTestFlippedView>(Rect::makeXYWH(10, 20, 50, 40));
    Ref<View> inner = View::create(Rect::makeXYWH(5, 5, 20, 10));
    root->addSubview(flipped.get());
    flipped->addSubview(inner.get());

    struct Case {
        const char* name;
        const View* from;
        Point point;
        const View* to;
        Point expected;
    };
    const Case cases[] = {
        {"flipped origin to root: its top-left", flipped.get(), {0, 0}, root.get(), {10, 60}},
        {"flipped (0, 40) to root: bottom-left", flipped.get(), {0, 40}, root.get(), {10, 20}},
        {"inner origin to flipped: its bottom-left", inner.get(), {0, 0}, flipped.get(), {5, 15}},
        {"inner origin to root", inner.get(), {0, 0}, root.get(), {15, 45}},
        {"inner origin to base", inner.get(), {0, 0}, nullptr, {15, 45}},
        {"root to inner", root.get(), {15, 45}, inner.get(), {0, 0}},
        {"same view", inner.get(), {3, 4}, inner.get(), {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point converted = c.from->convertPointToView(c.point, c.to);
        EXPECT_EQ(converted, c.expected);
        if (c.to) {
            EXPECT_EQ(c.to->convertPointFromView(c.point, c.from), c.expected);
        }
    }

    // A rectangle converts to the box of its corners; a size by the scales only.
    EXPECT_EQ(flipped->convertRectToView(Rect::makeXYWH(0, 0, 10, 10), root.get()), Rect::makeXYWH(10, 50, 10, 10));
    flipped->setBoundsSize(Size::make(100, 80)); // half scale
    EXPECT_EQ(flipped->convertSizeToView(Size::make(10, 10), root.get()), Size::make(5, 5));
    EXPECT_EQ(root->convertSizeToView(Size::make(10, 10), flipped.get()), Size::make(20, 20));
    EXPECT_EQ(flipped->convertPointToView(Point::make(100, 80), root.get()), Point::make(60, 20));
}

TEST(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    using namespace ViewAutoresizing;
    struct Case {
        const char* name;
        bool flippedSuperview;
        unsigned mask;
        Rect expected; // after the superview grows from 100 × 100 to 200 × 150
    };
    const Case cases[] = {
        // The subview (10, 20, 30, 40) has a bottom margin of 20 and a top margin of 40.
        {"flexible width and top margin keep the bottom distance", false, WidthSizable | MaxYMargin, {10, 20, 130, 40}},
        {"not sizable stays", false, NotSizable, {10, 20, 30, 40}},
        {"flexible left margin moves", false, MinXMargin, {110, 20, 30, 40}},
        {"flexible bottom margin moves up", false, MinYMargin, {10, 70, 30, 40}},
        {"height and both margins share by extent", false, MinYMargin | HeightSizable | MaxYMargin, {10, 30, 30, 60}},
        {"both horizontal margins share by extent", false, MinXMargin | MaxXMargin, {10 + 100 * 10.0f / 70, 20, 30, 40}},
        {"in a flipped superview min y is the top", true, WidthSizable | MaxYMargin, {10, 20, 130, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<View> superview = c.flippedSuperview ? Ref<View>(makeRef<ViewTestFlippedView>(Rect::makeXYWH(0, 0, 100, 100)))
                                                 : View::create(Rect::makeXYWH(0, 0, 100, 100));
        Ref<View> subview = View::create(Rect::makeXYWH(10, 20, 30, 40));
        subview->setAutoresizingMask(c.mask);
        superview->addSubview(subview.get());
        superview->setFrameSize(Size::make(200, 150));
        EXPECT_EQ(subview->frame(), c.expected);
    }

    // A superview that does not autoresize leaves its subviews alone.
    Ref<View> superview = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<View> subview = View::create(Rect::makeXYWH(10, 20, 30, 40));
    subview->setAutoresizingMask(WidthSizable);
    superview->addSubview(subview.get());
    superview->setAutoresizesSubviews(false);
    superview->setFrameSize(Size::make(300, 100));
    EXPECT_EQ(subview->frame(), Rect::makeXYWH(10, 20, 30, 40));
}

TEST(ViewTest, TreeChangesCallTheHooksAndKeepTheResponderChain)
{
    Ref<ViewTestHookView> parent = makeRef<ViewTestHookView>(Rect::makeXYWH(0, 0, 50, 50));
    Ref<ViewTestHookView> child = makeRef<ViewTestHookView>(Rect::makeXYWH(0, 0, 10, 10));
    Ref<View> other = View::create(Rect::makeXYWH(0, 0, 50, 50));

    parent->addSubview(child.get());
    EXPECT_EQ(child->superview(), parent.get());
    EXPECT_EQ(child->nextResponder(), parent.get());
    EXPECT_EQ(child->calls, (std::vector<std::string>{"willMoveTo", "didMove"}));
    EXPECT_EQ(parent->calls, (std::vector<std::string>{"didAdd"}));

    // Moving it elsewhere takes it out of the first superview.
    child->calls.clear();
    parent->calls.clear();
    other->addSubview(child.get());
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(child->nextResponder(), other.get());
    EXPECT_EQ(parent->calls, (std::vector<std::string>{"willRemove"}));
    EXPECT_EQ(child->calls, (std::vector<std::string>{"willMoveToNil", "didMoveToNil", "willMoveTo", "didMove"}));

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->nextResponder(), nullptr);

    // Ordering among siblings.
    Ref<View> a = View::create(Rect::zero());
    Ref<View> b = View::create(Rect::zero());
    Ref<View> c = View::create(Rect::zero());
    other->addSubview(a.get());
    other->addSubview(b.get());
    other->addSubview(c.get(), WindowOrderingMode::Below, b.get());
    ASSERT_EQ(other->subviews().size(), 3u);
    EXPECT_EQ(other->subviews()[1].get(), c.get());
    other->addSubview(a.get()); // to the top
    EXPECT_EQ(other->subviews().back().get(), a.get());
    other->replaceSubview(c.get(), child.get());
    EXPECT_EQ(other->subviews()[0].get(), child.get());
    EXPECT_EQ(c->superview(), nullptr);

    EXPECT_TRUE(child->isDescendantOf(other.get()));
    EXPECT_EQ(child->ancestorSharedWithView(a.get()), other.get());
    EXPECT_THROW(child->addSubview(other.get()), Exception);

    // A superview that goes first leaves its subviews without it.
    Ref<View> orphan = View::create(Rect::zero());
    {
        Ref<View> shortLived = View::create(Rect::zero());
        shortLived->addSubview(orphan.get());
    }
    EXPECT_EQ(orphan->superview(), nullptr);
    EXPECT_EQ(orphan->nextResponder(), nullptr);
}

TEST(ViewTest, HitTestFindsTheDeepestVisibleView)
{
    Ref<View> root = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<View> flipped = makeRef<ViewTestFlippedView>(Rect::makeXYWH(10, 10, 50, 50));
    Ref<View> inner = View::create(Rect::makeXYWH(0, 0, 10, 10)); // top-left of the flipped view
    root->addSubview(flipped.get());
    flipped->addSubview(inner.get());
    EXPECT_EQ(root->hitTest(Point::make(12, 55)), inner.get());
    EXPECT_EQ(root->hitTest(Point::make(12, 15)), flipped.get());
    EXPECT_EQ(root->hitTest(Point::make(80, 80)), root.get());
    EXPECT_EQ(root->hitTest(Point::make(120, 80)), nullptr);
    inner->setHidden(true);
    EXPECT_EQ(root->hitTest(Point::make(12, 55)), flipped.get());
}

TEST(ViewTest, VisibleRectIsWhatTheSuperviewsLeave)
{
    Ref<View> root = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<View> child = View::create(Rect::makeXYWH(80, -10, 40, 40));
    root->addSubview(child.get());
    EXPECT_EQ(child->visibleRect(), Rect::makeXYWH(0, 10, 20, 30));
    root->setHidden(true);
    EXPECT_EQ(child->visibleRect(), Rect::zero());
}

TEST(ViewTest, RedisplayMarksCollectAndDisplayClearsThem)
{
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 20, 10));
    EXPECT_FALSE(view->needsDisplay());
    view->setNeedsDisplayInRect(Rect::makeXYWH(2, 2, 3, 3));
    view->setNeedsDisplayInRect(Rect::makeXYWH(10, 5, 20, 20)); // clipped to the bounds
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_EQ(view->invalidRect(), Rect::makeXYWH(2, 2, 18, 8));
    view->setNeedsDisplayInRect(Rect::makeXYWH(30, 30, 5, 5)); // outside: nothing
    EXPECT_EQ(view->invalidRect(), Rect::makeXYWH(2, 2, 18, 8));
    view->displayIfNeeded();
    EXPECT_FALSE(view->needsDisplay());
    view->setNeedsDisplay(true);
    EXPECT_EQ(view->invalidRect(), view->bounds());
    view->setNeedsDisplay(false);
    EXPECT_FALSE(view->needsDisplay());
}

TEST(ViewTest, FrameAndBoundsChangesPostOnce)
{
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 20, 10));
    int frameChanges = 0;
    int boundsChanges = 0;
    NotificationToken frameToken = NotificationCenter::defaultCenter().addObserver(
        ViewNotification::FrameDidChange, view.get(), [&](Notification&) { ++frameChanges; });
    NotificationToken boundsToken = NotificationCenter::defaultCenter().addObserver(
        ViewNotification::BoundsDidChange, view.get(), [&](Notification&) { ++boundsChanges; });
    view->setFrame(Rect::makeXYWH(1, 1, 30, 30));
    EXPECT_EQ(frameChanges, 1);
    view->setFrame(Rect::makeXYWH(1, 1, 30, 30));
    EXPECT_EQ(frameChanges, 1);
    EXPECT_EQ(view->bounds(), Rect::makeXYWH(0, 0, 30, 30));
    view->setBoundsOrigin(Point::make(5, 5));
    EXPECT_EQ(boundsChanges, 1);
    view->setPostsFrameChangedNotifications(false);
    view->setFrameOrigin(Point::make(2, 2));
    EXPECT_EQ(frameChanges, 1);
}

TEST(ViewTest, KeyViewLoopSkipsViewsThatCannotBecomeKey)
{
    Ref<ViewTestKeyView> a = makeRef<ViewTestKeyView>(true);
    Ref<ViewTestKeyView> b = makeRef<ViewTestKeyView>(false);
    Ref<ViewTestKeyView> c = makeRef<ViewTestKeyView>(true);
    a->setNextKeyView(b.get());
    b->setNextKeyView(c.get());
    c->setNextKeyView(a.get());
    EXPECT_EQ(a->nextValidKeyView(), c.get());
    EXPECT_EQ(c->previousValidKeyView(), a.get());
    EXPECT_EQ(c->nextValidKeyView(), a.get());
    c->setHidden(true);
    EXPECT_EQ(a->nextValidKeyView(), nullptr);
    // Relinking drops the old neighbour's back link.
    a->setNextKeyView(c.get());
    EXPECT_EQ(b->previousKeyView(), nullptr);
    EXPECT_EQ(c->previousKeyView(), a.get());
}

TEST(ViewTest, TrackingRectanglesHaveDistinctTags)
{
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 20, 10));
    const int first = view->addTrackingRect(Rect::makeXYWH(0, 0, 5, 5), view.get(), nullptr, false);
    const int second = view->addTrackingRect(Rect::makeXYWH(5, 0, 5, 5), view.get(), nullptr, true);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    view->removeTrackingRect(first);
    ASSERT_EQ(view->trackingRects().size(), 1u);
    EXPECT_EQ(view->trackingRects()[0].tag, second);
    EXPECT_TRUE(view->trackingRects()[0].inside);
}

TEST(ViewTest, WidgetsNestAsTheViewsDoInQtCoordinates)
{
    Ref<View> root = View::create(Rect::makeXYWH(0, 0, 100, 80));
    Ref<View> child = View::create(Rect::makeXYWH(10, 20, 30, 40));
    root->addSubview(child.get());
    QWidget* rootWidget = root->widget();
    ASSERT_TRUE(rootWidget);
    QWidget* childWidget = child->existingWidget();
    ASSERT_TRUE(childWidget);
    EXPECT_EQ(childWidget->parentWidget(), rootWidget);
    EXPECT_EQ(childWidget->geometry(), QRect(10, 80 - 60, 30, 40));
    child->setFrameOrigin(Point::make(0, 0));
    EXPECT_EQ(childWidget->geometry(), QRect(0, 40, 30, 40));
    child->removeFromSuperview();
    EXPECT_EQ(childWidget->parentWidget(), nullptr);
}

TEST(ViewTest, AShownWidgetPaintsThroughDrawRect)
{
    Ref<ViewTestCornerView> view = makeRef<ViewTestCornerView>(Rect::makeXYWH(0, 0, 20, 10), false);
    QWidget* widget = view->widget();
    widget->show();
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(picture.size(), QSize(20, 10));
    EXPECT_TRUE(viewTestIsRed(picture, 0, 9));
    EXPECT_FALSE(viewTestIsRed(picture, 0, 0));
    widget->hide();
}

TEST(ViewTest, AViewThatCannotDrawKeepsItsMarksUntilItCan)
{
    Ref<ViewTestGatedView> view = makeRef<ViewTestGatedView>(Rect::makeXYWH(0, 0, 20, 10));
    QWidget* widget = view->widget();
    widget->show();
    view->setNeedsDisplayInRect(Rect::makeXYWH(0, 0, 5, 5));
    view->displayIfNeeded();
    EXPECT_TRUE(view->needsDisplay()) << "the mark waits for the view to be able to draw";
    QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(view->dirtyRects.empty());
    EXPECT_FALSE(viewTestIsRed(picture, 0, 9));

    view->allowed = true;
    view->displayIfNeeded();
    EXPECT_FALSE(view->needsDisplay());
    picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(view->dirtyRects.empty());
    EXPECT_TRUE(viewTestIsRed(picture, 0, 9));

    view->setHidden(true);
    EXPECT_FALSE(view->canDraw()) << "a hidden view never draws";
    widget->hide();
}

TEST(ViewTest, ViewsHearTheirWindowGainAndLoseKeyAndTheFirstResponderRedrawsItsRing)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ViewTestKeyStateView> focused = makeRef<ViewTestKeyStateView>(Rect::makeXYWH(20, 20, 30, 30));
    Ref<ViewTestKeyStateView> other = makeRef<ViewTestKeyStateView>(Rect::makeXYWH(60, 60, 10, 10));
    window->contentView()->addSubview(focused.get());
    window->contentView()->addSubview(other.get());
    ASSERT_TRUE(window->makeFirstResponder(focused.get()));
    Ref<Window> elsewhere = Window::create(Rect::makeXYWH(200, 0, 50, 50), WindowStyle::Titled);

    struct Case {
        const char* step;
        std::function<void()> act;
    } cases[] = {
        {"becomes key", [&] { window->makeKeyAndOrderFront(); }},
        {"resigns key", [&] { elsewhere->makeKeyAndOrderFront(); }},
    };
    int expectedTold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        for (View* view : {window->contentView(), static_cast<View*>(focused.get()), static_cast<View*>(other.get())})
            view->setNeedsDisplay(false);
        c.act();
        ++expectedTold;
        EXPECT_EQ(focused->told, expectedTold);
        EXPECT_EQ(other->told, expectedTold);
        EXPECT_TRUE(focused->needsDisplay());
        EXPECT_FALSE(other->needsDisplay());
        // The ring lies around the view, so the superview redraws the band outside it.
        EXPECT_TRUE(containsRect(window->contentView()->invalidRect(), Rect::makeXYWH(17, 17, 36, 36)));
    }
    elsewhere->orderOut();
    window->orderOut();
}
