#include "KRAppNonCancelableProgressPanelController.h"

#include "Window.h"

TV_DEFINE_CLASS(KRAppNonCancelableProgressPanelController, KRAppProgressPanelController)

KRAppNonCancelableProgressPanelController::KRAppNonCancelableProgressPanelController() = default;
KRAppNonCancelableProgressPanelController::~KRAppNonCancelableProgressPanelController() = default;

KRAppNonCancelableProgressPanelController& KRAppNonCancelableProgressPanelController::instance()
{
    static KRAppNonCancelableProgressPanelController* const shared
        = makeRef<KRAppNonCancelableProgressPanelController>().leak();
    return *shared;
}

QString KRAppNonCancelableProgressPanelController::windowNibName() const
{
    return QStringLiteral("KRAppNonCancelableProgressPanel");
}

void KRAppNonCancelableProgressPanelController::setMessage(const QString& message)
{
    KRAppProgressPanelController::setMessage(message);
    // The message reaches the screen only when the session runs.
    if (mSession && !mDoNotCallRunModalSession)
        runSessionOnce();
}

void KRAppNonCancelableProgressPanelController::beginProgress()
{
    KRAppProgressPanelController::beginProgress();
    mDoNotCallRunModalSession = mPreventRunModalSession;
    mPreventRunModalSession = false;
}

void KRAppNonCancelableProgressPanelController::endProgress()
{
    mPreventRunModalSession = false;
    mDoNotCallRunModalSession = false;
    KRAppProgressPanelController::endProgress();
}

void KRAppNonCancelableProgressPanelController::runSessionOnUpdate()
{
    if (!mSession)
        return;
    if (mDoNotCallRunModalSession) {
        if (Window* panel = window())
            panel->displayIfNeeded();
        return;
    }
    runSessionOnce();
}

void KRAppNonCancelableProgressPanelController::beginProgressWithoutRunModalSession()
{
    beginProgressWithoutRunModalSessionAfterTimeInterval(0);
}

void KRAppNonCancelableProgressPanelController::beginProgressWithoutRunModalSessionAfterTimeInterval(double seconds)
{
    mPreventRunModalSession = true;
    beginProgressAfterTimeInterval(seconds);
}

void KRAppNonCancelableProgressPanelController::resumeRunModalSession()
{
    mPreventRunModalSession = false;
    mDoNotCallRunModalSession = false;
}
