#pragma once

#include "Object.h"

#include <functional>
#include <memory>

/// A time stamp of the display clock: seconds on the steady clock, with the display's refresh
/// period.
struct DisplayLinkTime {
    double seconds = 0;
    double refreshPeriod = 0;
};

/// A clock of our own that calls back once per refresh of one screen, on a thread of its own,
/// with the time now and the time at which a frame drawn now will be shown (the next refresh).
///
/// Screens are those of the application, numbered from 1 in the order Qt lists them (0 stands for
/// no screen); the refresh rate is the screen's, or 60 Hz where the platform reports none.
/// `stop` waits for a callback in progress, so the callback must never wait for a thread that
/// stops the link.
class DisplayLink : public Object {
    TV_OBJECT(DisplayLink)
public:
    /// The callback answers a status; 0 is success.
    using OutputCallback = std::function<int(const DisplayLinkTime& now, const DisplayLinkTime& outputTime)>;

    /// Error codes of creation and start.
    enum Error { NoError = 0, NoSuchDisplay = -6670, AlreadyRunning = -6671, NoCallback = -6672 };

    /// The number of the screen the application's primary screen is; 0 without screens.
    static int mainDisplayID();
    /// The display number of a screen given by index in Qt's list; 0 when there is none.
    static int displayIDForScreenIndex(int index);
    /// A link for the display, not running; null with the error stored when there is no such
    /// display.
    static Ref<DisplayLink> createWithDisplay(int displayID, int* error);

    void setOutputCallback(OutputCallback callback);
    /// Starts the thread; an error code when there is no callback or it runs already.
    int start();
    /// Stops the thread, waiting for a callback in progress; nothing when not running.
    void stop();
    bool isRunning() const noexcept;

    int currentDisplay() const noexcept;
    /// Follows another display from the next refresh on; an error code for an unknown display.
    int setCurrentDisplay(int displayID);
    /// Seconds between two refreshes of the current display.
    double refreshPeriod() const noexcept;

protected:
    DisplayLink();
    ~DisplayLink() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
