#include "KRUBorderlessPanel.h"
#include "KRUBorderlessWindow.h"

#include "Application.h"

#include <gtest/gtest.h>

TEST(KRUBorderlessWindowTest, ComesUpWithoutTitleBarCastingAShadowAndBecomesKey)
{
    const Rect content = Rect::makeXYWH(200, 300, 120, 80);
    Ref<KRUBorderlessWindow> window = KRUBorderlessWindow::create(content,
        WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable);
    EXPECT_EQ(window->styleMask(), WindowStyle::Borderless);
    // No title bar: the frame is the content rectangle.
    EXPECT_EQ(window->frame(), content);
    EXPECT_TRUE(window->hasShadow());
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_TRUE(window->canBecomeMainWindow());

    window->makeKeyAndOrderFront(nullptr);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isMainWindow());
    window->orderOut(nullptr);

    // A plain borderless window cannot become key, which is what the class is for.
    Ref<Window> plain = Window::create(content, WindowStyle::Borderless);
    EXPECT_FALSE(plain->canBecomeKeyWindow());
}

TEST(KRUBorderlessWindowTest, PanelFloatsWithoutFrameAndKeepsThePanelsAnswers)
{
    Ref<KRUBorderlessPanel> panel = KRUBorderlessPanel::create(Rect::makeXYWH(0, 0, 60, 40),
        WindowStyle::Titled | WindowStyle::UtilityWindow);
    EXPECT_EQ(panel->styleMask(), WindowStyle::Borderless);
    EXPECT_EQ(panel->frame(), Rect::makeXYWH(0, 0, 60, 40));
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(panel->level(), WindowLevel::Floating);
    EXPECT_FALSE(panel->canBecomeMainWindow());
    EXPECT_FALSE(panel->canBecomeKeyWindow());
}
