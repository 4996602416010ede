#include "KRCBezierPathView.h"
#include "KRCHUDWindow.h"
#include "KRCHUDWindowAdditions.h"

#include "Application.h"
#include "BezierPath.h"
#include "Color.h"
#include "Exception.h"
#include "ImageView.h"

#include <gtest/gtest.h>

TEST(KRCHUDWindowTest, StartsRoundedKeyableAndAboveFloatingPanels)
{
    Ref<KRCHUDWindow> panel = KRCHUDWindow::create(Rect::makeXYWH(0, 0, 120, 60), WindowStyle::Titled);
    EXPECT_FLOAT_EQ(panel->radius(), 10);
    EXPECT_TRUE(panel->canBecomeKeyWindow());
    EXPECT_EQ(panel->level(), WindowLevel::Floating + 1);
    EXPECT_EQ(panel->styleMask(), WindowStyle::Borderless);
    ASSERT_TRUE(panel->backgroundColor());
    EXPECT_FLOAT_EQ(panel->backgroundColor()->alphaComponent(), 0);
    EXPECT_FALSE(panel->isOpaque());
    panel->setCanBecomeKeyWindow(false);
    EXPECT_FALSE(panel->canBecomeKeyWindow());
}

TEST(KRCHUDWindowTest, ShapesTheContentBeforeResizing)
{
    Ref<KRCHUDWindow> panel = KRCHUDWindow::create(Rect::makeXYWH(0, 0, 120, 60));
    panel->setContentSize(Size{200, 50});
    KRCBezierPathView* view = panel->pBezierPathContentView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->path()->bounds(), Rect::makeXYWH(0, 0, 200, 50));
    EXPECT_EQ(view->frame().size, (Size{200, 50}));
    // The corners are rounded by the radius; a radius of 0 gives sharp ones.
    EXPECT_FALSE(view->path()->containsPoint(Point{1, 1}));
    EXPECT_TRUE(view->path()->containsPoint(Point{10, 10}));
    panel->setRadius(0);
    EXPECT_TRUE(panel->pBezierPathContentView()->path()->containsPoint(Point{0.5f, 0.5f}));
}

TEST(KRCBezierPathViewTest, RedisplaysOnlyForANewPathOrColour)
{
    Ref<KRCBezierPathView> view = KRCBezierPathView::create(Rect::makeXYWH(0, 0, 30, 20));
    EXPECT_EQ(view->path()->bounds(), Rect::makeXYWH(0, 0, 30, 20));
    Ref<Color> colour = Color::deviceWhite(0.2f);
    view->setColor(colour.get());
    view->setNeedsDisplay(false);
    view->setColor(colour.get());
    EXPECT_FALSE(view->needsDisplay());
    Ref<BezierPath> path = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 30, 20));
    view->setPath(path.get());
    EXPECT_TRUE(view->needsDisplay());
    view->setNeedsDisplay(false);
    view->setPath(path.get());
    EXPECT_FALSE(view->needsDisplay());
}

TEST(KRCHUDWindowTest, AStillPictureReplacesTheContentAndShapeChangesAreThenRefused)
{
    Ref<KRCHUDWindow> panel = KRCHUDWindow::create(Rect::makeXYWH(0, 0, 80, 40));
    replaceContentViewWithPictureOfContentView(*panel);
    auto* still = dynamic_cast<ImageView*>(panel->contentView());
    ASSERT_TRUE(still);
    ASSERT_TRUE(still->image());
    EXPECT_EQ(still->frame().size, (Size{80, 40}));
    // The assertion handler raises in tests.
    EXPECT_THROW(panel->setRadius(4), Exception);
    EXPECT_EQ(panel->contentView(), still);
}

TEST(KRCHUDWindowTest, ClosesWhenTheMainWindowOfItsCreationMiniaturises)
{
    Ref<Window> document = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
    document->orderFront();
    document->makeMainWindow();
    ASSERT_EQ(Application::shared()->mainWindow(), document.get());
    Ref<KRCHUDWindow> panel = KRCHUDWindow::create(Rect::makeXYWH(0, 0, 80, 40));
    panel->orderFront();
    document->miniaturize(nullptr);
    EXPECT_FALSE(panel->isVisible());
    document->deminiaturize(nullptr);
    document->orderOut();
    // A panel made while no window is main stays.
    ASSERT_EQ(Application::shared()->mainWindow(), nullptr);
    Ref<KRCHUDWindow> loose = KRCHUDWindow::create(Rect::makeXYWH(0, 0, 80, 40));
    loose->orderFront();
    Ref<Window> other = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    other->orderFront();
    other->miniaturize(nullptr);
    EXPECT_TRUE(loose->isVisible());
    loose->orderOut();
    other->deminiaturize(nullptr);
    other->orderOut();
}
