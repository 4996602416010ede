#include "HUDView.h"
#include "HUDWindow.h"

#include "Application.h"
#include "Button.h"
#include "Event.h"
#include "Font.h"
#include "Image.h"
#include "Screen.h"
#include "StringDrawing.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

float hudTestWidth(const QString& text)
{
    return sizeOfStringInFont(text, *HUDView::titleFont()).width;
}

// The alpha of the pixel at the view point (y up from the bottom) of the view drawn alone.
int hudTestAlphaAt(HUDView& view, Point point)
{
    QImage bitmap;
    view.cacheDisplayInRect(view.bounds(), bitmap);
    return qAlpha(bitmap.pixel(int(point.x), bitmap.height() - 1 - int(point.y)));
}

Ref<Event> hudTestMouse(EventType type, Window* window, Point location)
{
    return Event::makeMouseEvent(type, location, 0, 0, window->windowNumber(), 0, 1);
}

class HUDScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 40, 1000, 738))});
    }
    void TearDown() override { Screen::setScreens({}); }
};

// A delegate that answers the close callback only.
class HUDTestCloser : public Object {
    TV_OBJECT(HUDTestCloser)
public:
    HUDTestCloser()
    {
        static const bool added = [] {
            staticClass().addMethod(Selector("closeHUD:"), [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<HUDTestCloser&>(self).closes;
                return nullptr;
            });
            return true;
        }();
        (void)added;
    }
    int closes = 0;

protected:
    ~HUDTestCloser() override = default;
};
TV_DEFINE_CLASS(HUDTestCloser, Object)

} // namespace

TEST(HUDViewTest, IsADialogueBelowSeventySixPointsAndDrawsOnePanelThen)
{
    Ref<HUDView> dialogue = HUDView::create(Rect::makeXYWH(0, 0, 100, 75));
    Ref<HUDView> titled = HUDView::create(Rect::makeXYWH(0, 0, 100, 76));
    EXPECT_TRUE(dialogue->isDialogue());
    EXPECT_FALSE(titled->isDialogue());
    // The dialogue's one panel is at alpha 0.85 all over; the titled view's body at the view's
    // own 0.75, its title bar too.
    EXPECT_NEAR(hudTestAlphaAt(*dialogue, Point{50, 70}), 217, 1);
    EXPECT_NEAR(hudTestAlphaAt(*dialogue, Point{50, 10}), 217, 1);
    EXPECT_NEAR(hudTestAlphaAt(*titled, Point{50, 10}), 191, 1);
    EXPECT_NEAR(hudTestAlphaAt(*titled, Point{50, 66}), 191, 1);
    // The corners are cut off.
    EXPECT_EQ(hudTestAlphaAt(*dialogue, Point{0, 0}), 0);
    // Buttons sit vertically centred in a dialogue, under the top edge otherwise.
    const float closeHeight = dialogue->closeButton()->frame().size.height;
    EXPECT_FLOAT_EQ(dialogue->closeButton()->frame().origin.y, (75 - closeHeight) / 2);
    EXPECT_FLOAT_EQ(titled->closeButton()->frame().origin.y, 76 - closeHeight - 3);
}

TEST(HUDViewTest, ShortensALongTitleToWhatTheWidthHolds)
{
    Ref<HUDView> view = HUDView::create(Rect::makeXYWH(0, 0, 100, 100));
    ASSERT_TRUE(view->closeButton()->image());
    ASSERT_FLOAT_EQ(view->closeButton()->image()->size().width, 13);
    const int n = int(std::floor((100 - 19) / hudTestWidth(QStringLiteral("W"))));
    view->setTitle(QString(40, QLatin1Char('W')));
    EXPECT_EQ(view->title(), QString(n, QLatin1Char('W')) + QStringLiteral("..."));
    // A title that fits is kept as it is.
    view->setTitle(QStringLiteral("Wi"));
    EXPECT_EQ(view->title(), QStringLiteral("Wi"));
    // No room at all leaves the dots alone.
    Ref<HUDView> narrow = HUDView::create(Rect::makeXYWH(0, 0, 10, 100));
    narrow->setTitle(QStringLiteral("Mask"));
    EXPECT_EQ(narrow->title(), QStringLiteral("..."));
}

TEST(HUDViewTest, LaysTheTitleOutInTheTitleBar)
{
    Ref<HUDView> view = HUDView::create(Rect::makeXYWH(0, 0, 200, 100));
    view->setTitle(QStringLiteral("Shadow"));
    const float tw = hudTestWidth(QStringLiteral("Shadow"));
    EXPECT_FLOAT_EQ(view->titleHitRect().origin.x, 15.5f + (200 - 31 - tw) / 2);
    EXPECT_FLOAT_EQ(view->titleHitRect().origin.y, 100 - 19 + 2);
    EXPECT_EQ(view->titleDrawRect(), Rect::makeXYWH(15.5f, 83, 169, view->titleHitRect().size.height));
    EXPECT_FLOAT_EQ(view->imagePoint().x, tw + view->titleHitRect().origin.x);
    EXPECT_FLOAT_EQ(view->imagePoint().y, 84);
    // Setting the same title again marks nothing.
    view->setNeedsDisplay(false);
    view->setTitle(QStringLiteral("Shadow"));
    EXPECT_FALSE(view->needsDisplay());
}

TEST_F(HUDScreenFixture, ResizesTheWindowToTheTitleWhenAsked)
{
    const QString title = QStringLiteral("Image Adjust");
    const float tw = hudTestWidth(title);
    const float fits = tw + 13 + 6;
    struct Case {
        float width;
        float expected;
    } cases[] = {
        {fits, fits},                   // exactly right: left alone
        {fits - 1, tw + 22 + 13 + 6},  // one point too narrow: grows
        {fits + 1, tw + 33 + 13 + 6},  // one point too wide: set to the title's width and more
    };
    for (const Case& c : cases) {
        Ref<HUDWindow> window = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(100, 100, c.width, 100), QString(), nullptr, false);
        window->view()->setResizesToTitle(true);
        window->setTitle(title);
        EXPECT_FLOAT_EQ(window->frame().size.width, c.expected) << c.width;
        // The window keeps its horizontal centre.
        EXPECT_FLOAT_EQ(window->frame().origin.x + window->frame().size.width / 2, 100 + c.width / 2) << c.width;
        EXPECT_EQ(window->view()->title(), title);
    }
}

TEST(HUDViewTest, ContentRectLeavesOutTheTitleBarAndNeverGoesNegative)
{
    EXPECT_EQ(HUDView::create(Rect::makeXYWH(0, 0, 50, 10))->contentRect(), Rect::makeXYWH(0, 0, 50, 0));
    EXPECT_EQ(HUDView::create(Rect::makeXYWH(5, 5, 50, 100))->contentRect(), Rect::makeXYWH(0, 0, 50, 81));
    EXPECT_EQ(HUDView::frameRectForContentRect(Rect::makeXYWH(1, 2, 3, 4)), Rect::makeXYWH(1, 2, 3, 23));
}

TEST_F(HUDScreenFixture, ResizingToAContentSizeKeepsTheWindowTop)
{
    Ref<HUDWindow> window = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(100, 300, 200, 119), QStringLiteral("HUD"), nullptr, false);
    const float top = window->frame().origin.y + window->frame().size.height;
    window->view()->resizeToAccomodateSize(Size{240, 150});
    EXPECT_EQ(window->frame().size, (Size{240, 169}));
    EXPECT_FLOAT_EQ(window->frame().origin.y + window->frame().size.height, top);
    // The same size again changes nothing.
    const Rect frame = window->frame();
    window->view()->resizeToAccomodateSize(Size{240, 150});
    EXPECT_EQ(window->frame(), frame);
}

TEST(HUDViewTest, HitTestsTheSpotsByTheirRadius)
{
    Ref<HUDView> view = HUDView::create(Rect::makeXYWH(0, 0, 100, 100));
    EXPECT_EQ(view->dismissCenter(), (Point{3, 90.5f}));
    EXPECT_EQ(view->inspectorCenter(), (Point{97, 90.5f}));
    EXPECT_TRUE(view->dismissHitCheck(Point{3 + 6.5f, 90.5f}));
    EXPECT_FALSE(view->dismissHitCheck(Point{3 + 6.6f, 90.5f}));
    EXPECT_TRUE(view->inspectorHitCheck(Point{97, 90.5f - 6.5f}));
    view->setTitle(QStringLiteral("T"));
    const Point anchor = view->imagePoint();
    EXPECT_TRUE(view->menuHitCheck(Point{anchor.x - 3, anchor.y + 3}));
    EXPECT_FALSE(view->menuHitCheck(Point{anchor.x + 3.5f, anchor.y}));
}

TEST(HUDViewTest, ConnectsTheButtonsToWhatTheDelegateAnswers)
{
    Ref<HUDTestCloser> closer = makeRef<HUDTestCloser>();
    Ref<HUDView> view = HUDView::create(Rect::makeXYWH(0, 0, 100, 100), closer.get(), true);
    EXPECT_EQ(view->closeButton()->action(), Selector("closeHUD:"));
    EXPECT_EQ(view->closeButton()->target(), closer.get());
    EXPECT_TRUE(view->iButton()->action().isNull());
    ASSERT_TRUE(view->menuButton());
    view->closeButton()->performClick(nullptr);
    EXPECT_EQ(closer->closes, 1);
    // A delegate without the information callback hides the i button.
    view->setHasIButton(true);
    view->setDelegate(closer.get());
    EXPECT_TRUE(view->iButton()->isHidden());
    view->setDelegate(nullptr);
    EXPECT_TRUE(view->closeButton()->action().isNull());
    EXPECT_FALSE(HUDView::create(Rect::makeXYWH(0, 0, 100, 100))->menuButton());
}

TEST_F(HUDScreenFixture, FadesOutInSixTicksThenClosesIgnoringInput)
{
    Ref<HUDWindow> window = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(100, 100, 200, 120), QStringLiteral("HUD"), nullptr, false);
    window->instantOnIfNecessary();
    window->setAlphaValue(1);
    ASSERT_TRUE(window->isVisible());
    window->fadeClosed();
    ASSERT_TRUE(window->fadeTimer());
    EXPECT_TRUE(window->fadeTimer()->repeats());
    EXPECT_NEAR(window->fadeTimer()->interval(), 1.0 / 6, 1e-6);
    // A click on the body and a key press during the fade reach nothing.
    window->sendEvent(hudTestMouse(EventType::LeftMouseDown, window.get(), Point{100, 30}).get());
    EXPECT_FALSE(window->view()->isMovingWindow());
    for (int tick = 1; tick <= 5; ++tick) {
        window->fadeTimer()->fire();
        EXPECT_NEAR(window->alphaValue(), 1 - tick / 6.0f, 1e-5) << tick;
        EXPECT_TRUE(window->isVisible()) << tick;
    }
    window->fadeTimer()->fire();
    EXPECT_FALSE(window->fadeTimer());
    EXPECT_FALSE(window->isVisible());
    // Shown again, it still ignores the mouse until a controller clears the flag.
    window->instantOnIfNecessary();
    window->sendEvent(hudTestMouse(EventType::LeftMouseDown, window.get(), Point{100, 30}).get());
    EXPECT_FALSE(window->view()->isMovingWindow());
    window->setIsHUDFadingOut(false);
    window->sendEvent(hudTestMouse(EventType::LeftMouseDown, window.get(), Point{100, 30}).get());
    EXPECT_TRUE(window->view()->isMovingWindow());
    window->sendEvent(hudTestMouse(EventType::LeftMouseUp, window.get(), Point{100, 30}).get());
    window->orderOut(nullptr);
}

TEST_F(HUDScreenFixture, FadingInStopsAtFullAlphaAndAReversalTurnsTheRunningFade)
{
    Ref<DisappearingWindow> window = DisappearingWindow::create(Rect::makeXYWH(10, 10, 50, 50), 0, BackingStore::Buffered, true, 0);
    window->setAlphaValue(0);
    window->animateOn();
    Timer* timer = window->fadeTimer();
    ASSERT_TRUE(timer);
    timer->fire();
    timer->fire();
    window->animateOff(); // the same timer, the other way
    EXPECT_EQ(window->fadeTimer(), timer);
    timer->fire();
    EXPECT_NEAR(window->alphaValue(), 1 / 6.0f, 1e-5);
    window->animateOn();
    for (int i = 0; i < 5 && window->fadeTimer(); ++i)
        window->fadeTimer()->fire();
    EXPECT_FALSE(window->fadeTimer());
    EXPECT_NEAR(window->alphaValue(), 1, 1e-5);
    // Not closing: a plain fade-out leaves the window on screen.
    EXPECT_EQ(window->offScreenRect().origin.y, -50); // centred below the screen's middle: below it
}

TEST_F(HUDScreenFixture, DraggingStopsAtTheVisibleTopAndADropTooLowComesBack)
{
    Ref<HUDWindow> window = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(100, 500, 200, 120), QStringLiteral("HUD"), nullptr, false);
    window->orderFront(nullptr);
    HUDView* view = window->view();
    view->mouseDown(hudTestMouse(EventType::LeftMouseDown, window.get(), Point{100, 30}).get());
    ASSERT_TRUE(view->isMovingWindow());
    view->mouseDragged(hudTestMouse(EventType::LeftMouseDragged, window.get(), Point{110, 30 + 400}).get());
    EXPECT_FLOAT_EQ(window->frame().origin.x, 110);
    EXPECT_FLOAT_EQ(window->frame().origin.y + window->frame().size.height, 40 + 738);
    view->mouseUp(hudTestMouse(EventType::LeftMouseUp, window.get(), Point{110, 430}).get());
    EXPECT_FALSE(view->isMovingWindow());

    // Dropped with 10 points above the visible bottom: brought up to 19.
    window->setFrameOrigin(Point{100, 500});
    view->mouseDown(hudTestMouse(EventType::LeftMouseDown, window.get(), Point{100, 30}).get());
    view->mouseDragged(hudTestMouse(EventType::LeftMouseDragged, window.get(), Point{100, 30 - (500 - (40 + 10 - 120))}).get());
    EXPECT_FLOAT_EQ(window->frame().origin.y, 40 + 10 - 120);
    view->mouseUp(hudTestMouse(EventType::LeftMouseUp, window.get(), Point{100, 30}).get());
    EXPECT_FLOAT_EQ(window->frame().origin.y, 40 - 120 + 19);
    window->orderOut(nullptr);
}

TEST_F(HUDScreenFixture, BorrowsKeyStatusAndGivesItBack)
{
    Ref<HUDWindow> hud = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(100, 100, 200, 120), QStringLiteral("HUD"), nullptr, false);
    hud->orderFront(nullptr);
    EXPECT_FALSE(hud->canBecomeKeyWindow());
    EXPECT_FALSE(hud->canBecomeMainWindow());
    // No key window: nothing to borrow.
    hud->makeHUDKeyWindow();
    EXPECT_FALSE(hud->isKeyWindow());

    Ref<Window> document = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
    document->orderFront(nullptr);
    document->makeKeyWindow();
    hud->makeHUDKeyWindow();
    EXPECT_TRUE(hud->isKeyWindow());
    EXPECT_EQ(hud->oldKeyWindow(), document.get());
    hud->makeHUDKeyWindow(); // a second call changes nothing
    EXPECT_EQ(hud->oldKeyWindow(), document.get());
    hud->restoreKeyWindow();
    EXPECT_TRUE(document->isKeyWindow());
    EXPECT_FALSE(hud->canBecomeKeyWindow());
    hud->orderOut(nullptr);
    document->orderOut(nullptr);
}

TEST(HUDWindowTest, IsSetUpAsAFloatingPanel)
{
    Ref<HUDWindow> hud = HUDWindow::HUDWindowWithContentRect(Rect::makeXYWH(0, 0, 200, 120), QStringLiteral("Camera"), nullptr, true);
    EXPECT_EQ(hud->styleMask(), WindowStyle::Borderless);
    EXPECT_EQ(hud->level(), WindowLevel::Floating);
    EXPECT_FALSE(hud->isReleasedWhenClosed());
    EXPECT_TRUE(hud->hidesOnDeactivate());
    EXPECT_FLOAT_EQ(hud->alphaValue(), 0.999f);
    EXPECT_TRUE(hud->hasShadow());
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(hud->view()->title(), QStringLiteral("Camera"));
    // Its view's delegate is the window itself, which answers none of the callbacks.
    EXPECT_EQ(hud->view()->delegate(), hud.get());
    EXPECT_TRUE(hud->view()->closeButton()->action().isNull());
    const Ref<Object> title = hud->accessibilityAttributeValue(AccessibilityAttribute::Title);
    EXPECT_EQ(title->description(), QStringLiteral("Camera"));
    EXPECT_EQ(hud->accessibilityAttributeValue(AccessibilityAttribute::Subrole)->description(), AccessibilitySubrole::FloatingWindow);
}
