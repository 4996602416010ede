#pragma once

// Helpers for tests that work controls with the mouse through the application's event queue.

#include "Application.h"
#include "Event.h"
#include "Window.h"

#include "RunLoop.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

/// A left-mouse event at the point of the window's base coordinates.
inline Ref<Event> controlTestMouse(EventType type, Window* window, Point location, unsigned modifiers = 0)
{
    return Event::makeMouseEvent(type, location, modifiers, Event::currentTimestamp(), window->windowNumber(), 0, 1);
}

/// Presses the mouse at `down` in the window and feeds the script one event a pass of the
/// tracking loop, calling `beforeEach` before each event goes in. Fails the test when the tracking
/// ends before the script does.
inline void controlTestTrack(Window* window, Point down, const std::vector<Ref<Event>>& script,
                             const std::function<void()>& beforeEach = nullptr)
{
    Application* application = Application::shared();
    std::size_t next = 0;
    Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
        if (next >= script.size()) {
            timer.invalidate();
            return;
        }
        if (beforeEach)
            beforeEach();
        application->postEvent(script[next++].get(), false);
    });
    RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
    application->postEvent(controlTestMouse(EventType::LeftMouseDown, window, down).get(), false);
    application->dispatchQueuedEvents();
    feeder->invalidate();
    EXPECT_EQ(next, script.size()) << "the tracking ended before the script did";
}

/// A window on screen and key for the test, taken off screen with the queue emptied at the end.
class ControlTestWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        window->orderFront();
        window->makeKeyWindow();
    }
    void TearDown() override
    {
        window->orderOut();
        Application* application = Application::shared();
        application->stopPeriodicEvents();
        application->discardEventsMatchingMask(EventMask::Any, nullptr);
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }

    Ref<Window> window;
};
