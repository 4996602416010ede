#include "KRUBorderlessPanel.h"
#include "KRUBorderlessWindow.h"

#include "Application.h"
#include "Event.h"
#include "TextField.h"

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

TEST(KRUBorderlessWindowTest, BecomesKeyWhenClickedAndTakesTyping)
{
    Ref<KRUBorderlessWindow> window = KRUBorderlessWindow::create(Rect::makeXYWH(100, 100, 200, 60), WindowStyle::Titled);
    Ref<TextField> field = TextField::create(Rect::makeXYWH(10, 10, 180, 24));
    field->setEditable(true);
    window->contentView()->addSubview(field.get());
    Ref<Window> other = Window::create(Rect::makeXYWH(400, 100, 100, 100), WindowStyle::Titled);
    other->makeKeyAndOrderFront(nullptr);
    window->orderFront(nullptr);
    ASSERT_FALSE(window->isKeyWindow());

    window->sendEvent(Event::makeMouseEvent(EventType::LeftMouseDown, Point::make(20, 20), 0, 0, window->windowNumber(),
        1, 1, 1)
                          .get());
    EXPECT_TRUE(window->isKeyWindow());
    window->makeFirstResponder(field.get());
    Application::shared()->sendEvent(Event::makeKeyEvent(EventType::KeyDown, Point::make(20, 20), 0, 0,
        window->windowNumber(), QStringLiteral("a"), QStringLiteral("a"), false, 0)
                                         .get());
    EXPECT_EQ(field->stringValue(), QStringLiteral("a"));
    window->orderOut(nullptr);
    other->orderOut(nullptr);
}
