#include "WindowTransition.h"

#include "GraphicsContext.h"
#include "View.h"
#include "Window.h"

#include "Color.h"
#include "RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class WindowTransitionTestView : public View {
public:
    using View::View;
    void drawRect(const Rect&) override;

protected:
    ~WindowTransitionTestView() override = default;
};

} // namespace

void WindowTransitionTestView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    context->setFillColor(*Color::deviceRGB(0, 0, 1, 1));
    context->fillRect(bounds());
}

TEST(WindowTransitionTest, RefusesUnknownKindsAndOtherWindows)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 40, 30), WindowStyle::Titled);
    int error = 0;
    WindowTransitionParameters parameters;
    parameters.type = 7;
    parameters.windowNumber = std::uint32_t(window->windowNumber());
    EXPECT_FALSE(WindowTransition::create(*window, parameters, &error));
    EXPECT_EQ(error, WindowTransition::IllegalArgument);

    parameters.type = WindowTransitionType::Fade;
    parameters.windowNumber = std::uint32_t(window->windowNumber() + 1);
    error = 0;
    EXPECT_FALSE(WindowTransition::create(*window, parameters, &error));
    EXPECT_EQ(error, WindowTransition::IllegalArgument);
}

TEST(WindowTransitionTest, HoldsThePictureAndReportsItsEndOnce)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 40, 30), WindowStyle::Titled);
    window->setContentView(makeRef<WindowTransitionTestView>(Rect::makeXYWH(0, 0, 40, 30)).get());
    WindowTransitionParameters parameters;
    parameters.type = WindowTransitionType::Flip;
    parameters.option = WindowTransitionOption::Left | WindowTransitionOption::Transparent;
    parameters.windowNumber = std::uint32_t(window->windowNumber());
    int error = -1;
    Ref<WindowTransition> transition = WindowTransition::create(*window, parameters, &error);
    ASSERT_TRUE(transition);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(transition->initialPicture().size(), QSize(40, 30));
    EXPECT_EQ(transition->initialPicture().pixel(20, 15), qRgb(0, 0, 255));
    EXPECT_EQ(transition->progress(), 0);

    int finished = 0;
    transition->invoke(0, [&finished] { ++finished; });
    transition->invoke(0, [&finished] { finished += 100; });
    for (int pass = 0; pass < 200 && finished == 0; ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(transition->progress(), 1);
    EXPECT_FALSE(transition->isRunning());
}

TEST(WindowTransitionTest, CancelStopsWithoutReportingTheEnd)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 40, 30), WindowStyle::Titled);
    WindowTransitionParameters parameters;
    parameters.type = WindowTransitionType::Shrink;
    parameters.windowNumber = std::uint32_t(window->windowNumber());
    Ref<WindowTransition> transition = WindowTransition::create(*window, parameters, nullptr);
    ASSERT_TRUE(transition);
    int finished = 0;
    transition->invoke(1000, [&finished] { ++finished; });
    EXPECT_TRUE(transition->isRunning());
    transition->cancel();
    EXPECT_FALSE(transition->isRunning());
    for (int pass = 0; pass < 5; ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
    EXPECT_EQ(finished, 0);
}
