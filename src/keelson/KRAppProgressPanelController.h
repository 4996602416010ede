#pragma once

#include "WindowController.h"

#include <QString>

#include <functional>

class Button;
class ProgressIndicator;
class ModalSession;
class TextField;
class Window;

/// The application-wide progress panel for long work on the main thread: a message, a progress
/// bar and a Cancel button. It shows only after its delay has passed and only at an update made
/// while the program is frontmost, so short operations show nothing; while it shows, a modal
/// session runs for it and `shouldContinue` runs that session once per call.
///
/// The clock (microseconds) and the frontmost query are injectable, so tests drive the delay
/// without waiting. Main thread only.
class KRAppProgressPanelController : public WindowController {
    TV_OBJECT(KRAppProgressPanelController)
public:
    /// The shared panel, made on first use.
    static KRAppProgressPanelController& instance();
    KRAppProgressPanelController();

    using Clock = std::function<double()>;
    using FrontmostQuery = std::function<bool()>;
    /// Microseconds of the process clock; the absolute clock unless set.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /// Whether this program is the frontmost one; the application's active state unless set.
    void setFrontmostQuery(FrontmostQuery query) { m_frontmost = std::move(query); }

    QString windowNibName() const override;
    /// Null gives the default title ("Progress…").
    void setWindowTitle(const QString& title);
    virtual void setMessage(const QString& message);
    virtual void beginProgress();
    void beginProgressWithMessage(const QString& message);
    /// A null title shows an empty title.
    void beginProgressWithMessage(const QString& message, const QString& title);
    virtual void beginProgressAfterTimeInterval(double seconds);
    void makeVisibleIfNot();
    virtual void setProgressPercentage(double percentage);
    bool shouldContinue();
    virtual void endProgress();
    /// Forgets the modal session without ending it, for a caller whose caught exception ended it.
    void caughtException();
    void cancel(Object* sender);
    bool isCancelEnabled() const;
    void setCancelEnabled(bool enabled);
    bool isShowing() const noexcept { return mSession != nullptr; }
    /// Not retained; the sheet parent for the next begin.
    void setParentWindow(Window* window) { mParentWindow = window; }
    bool isDisabledFromPoppingUp() const noexcept { return mDisabledFromPoppingUp; }
    void setDisabledFromPoppingUp(bool disabled) { mDisabledFromPoppingUp = disabled; }
    void setShouldSuspendWindowUpdates(bool suspend) { mShouldSuspendWindowUpdates = suspend; }
    void setKeepModalSessionWhenExceptionThrown(bool keep) { mKeepModalSessionWhenExceptionThrown = keep; }
    virtual void setShouldPreventRunModalSession(bool) {}

    // What the panel shows, for its callers and tests.
    QString message() const;
    QString windowTitle();
    ProgressIndicator* progressIndicator();
    bool hasPendingBegin() const noexcept { return mDelayedBeginTime != 0; }
    bool windowUpdatesSuspended() const noexcept { return mWindowUpdatesSuspended; }

protected:
    ~KRAppProgressPanelController() override;
    void loadWindow() override;
    /// The title the panel returns to when it ends.
    virtual QString defaultTitle() const;
    virtual bool hasCancelButton() const { return true; }
    /// Runs the modal session once (the update step of the non-cancelable panel decides when).
    virtual void runSessionOnUpdate();
    void runSessionOnce();
    void pBeginProgressIfDelayHasElapsed();
    bool pIsAppActive() const;
    double now() const;
    void restoreDefaultAppearance();

    ProgressIndicator* mProgressIndicator = nullptr; // owned by the panel's view tree
    TextField* mMessageField = nullptr;
    Button* mCancelButton = nullptr;
    Ref<ModalSession> mSession;
    double mDelayedBeginTime = 0;
    Window* mParentWindow = nullptr;
    bool mShouldSuspendWindowUpdates = false;
    bool mWindowUpdatesSuspended = false;
    bool mDisabledFromPoppingUp = false;
    bool mKeepModalSessionWhenExceptionThrown = false;

private:
    bool m_isSheet = false;
    Clock m_clock;
    FrontmostQuery m_frontmost;
};
