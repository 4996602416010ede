#pragma once

#include "KRAppProgressPanelController.h"

/// The progress panel without a Cancel button. It can also run without running its modal
/// session on every update (for loops that update very often): the panel is then only
/// redisplayed.
class KRAppNonCancelableProgressPanelController : public KRAppProgressPanelController {
    TV_OBJECT(KRAppNonCancelableProgressPanelController)
public:
    /// Its own shared panel, apart from the cancelable one.
    static KRAppNonCancelableProgressPanelController& instance();
    KRAppNonCancelableProgressPanelController();

    QString windowNibName() const override;
    void setMessage(const QString& message) override;
    void beginProgress() override;
    void endProgress() override;
    void setShouldPreventRunModalSession(bool prevent) override { mPreventRunModalSession = prevent; }
    void beginProgressWithoutRunModalSession();
    void beginProgressWithoutRunModalSessionAfterTimeInterval(double seconds);
    void resumeRunModalSession();
    bool runsModalSessionOnUpdates() const noexcept { return !mDoNotCallRunModalSession; }

protected:
    ~KRAppNonCancelableProgressPanelController() override;
    QString defaultTitle() const override { return QString(""); }
    bool hasCancelButton() const override { return false; }
    void runSessionOnUpdate() override;

private:
    bool mPreventRunModalSession = false;
    bool mDoNotCallRunModalSession = false;
};
