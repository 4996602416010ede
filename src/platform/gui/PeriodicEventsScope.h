#pragma once

#include "Application.h"

/// The periodic events of one tracking loop: started with the delay and period unless they run
/// already (then they are used as they are and left running), and stopped when the scope ends if
/// they were started here.
class PeriodicEventsScope {
public:
    PeriodicEventsScope(double delay, double period)
    {
        Application* application = Application::shared();
        if (application->periodicEventsRunning())
            return;
        application->startPeriodicEvents(delay, period);
        m_started = true;
    }
    ~PeriodicEventsScope()
    {
        if (m_started)
            Application::shared()->stopPeriodicEvents();
    }
    PeriodicEventsScope(const PeriodicEventsScope&) = delete;
    PeriodicEventsScope& operator=(const PeriodicEventsScope&) = delete;

private:
    bool m_started = false;
};
