#include "KRAppWindowUpdates.h"

#include "KRAppNonCancelableProgressPanelController.h"

#include "KRULog.h"

#include "Application.h"
#include "UserDefaults.h"
#include "Window.h"

#include <optional>
#include <vector>

namespace {

struct WindowUpdatesSuspension {
    std::vector<Ref<Window>> suspendedWindows;
    std::vector<bool> suspendedWindowsOrigDisplayModes;
};

std::optional<WindowUpdatesSuspension>& windowUpdatesSuspension()
{
    static std::optional<WindowUpdatesSuspension> suspension;
    return suspension;
}

bool windowUpdatesSwitchedOff()
{
    return UserDefaults::standard().boolForKey(QStringLiteral("DoNotSuspendWindows"));
}

Window* windowUpdatesExcepted(Window* except)
{
    return except ? except : KRAppNonCancelableProgressPanelController::instance().window();
}

} // namespace

void KRAppSuspendWindowUpdates(Window* except)
{
    if (windowUpdatesSwitchedOff())
        return;
    if (windowUpdatesSuspension()) {
        KRULog(1, "Tried to suspend windows when windows already suspended.");
        KRAppResumeWindowUpdates(except);
        return;
    }
    Window* excepted = windowUpdatesExcepted(except);
    WindowUpdatesSuspension suspension;
    for (Window* window : Application::shared()->windows()) {
        suspension.suspendedWindows.push_back(Ref<Window>::retain(window));
        if (window == excepted)
            continue;
        suspension.suspendedWindowsOrigDisplayModes.push_back(window->isAutodisplay());
        window->setAutodisplay(false);
    }
    windowUpdatesSuspension() = std::move(suspension);
}

void KRAppResumeWindowUpdates(Window* except)
{
    if (windowUpdatesSwitchedOff() || !windowUpdatesSuspension())
        return;
    Window* excepted = windowUpdatesExcepted(except);
    WindowUpdatesSuspension suspension = std::move(*windowUpdatesSuspension());
    windowUpdatesSuspension().reset();
    std::size_t position = 0;
    for (const Ref<Window>& window : suspension.suspendedWindows) {
        if (window.get() == excepted)
            continue;
        if (position < suspension.suspendedWindowsOrigDisplayModes.size())
            window->setAutodisplay(suspension.suspendedWindowsOrigDisplayModes[position]);
        ++position;
    }
}

bool KRAppWindowUpdatesAreSuspended()
{
    return windowUpdatesSuspension().has_value();
}
