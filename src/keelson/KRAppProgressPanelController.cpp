#include "KRAppProgressPanelController.h"

#include "KRAppBundle.h"
#include "KRAppWindowUpdates.h"

#include "Stopwatch.h"

#include "Application.h"
#include "Button.h"
#include "Exception.h"
#include "ProgressIndicator.h"
#include "TextField.h"
#include "Window.h"

#include <algorithm>

TV_DEFINE_CLASS(KRAppProgressPanelController, WindowController)

namespace {

[[maybe_unused]] const bool progressPanelMethodsRegistered = [] {
    Responder::addActionMethod<KRAppProgressPanelController>("cancel:", &KRAppProgressPanelController::cancel);
    return true;
}();

} // namespace

KRAppProgressPanelController::KRAppProgressPanelController() = default;
KRAppProgressPanelController::~KRAppProgressPanelController() = default;

KRAppProgressPanelController& KRAppProgressPanelController::instance()
{
    static KRAppProgressPanelController* const shared = makeRef<KRAppProgressPanelController>().leak();
    return *shared;
}

QString KRAppProgressPanelController::windowNibName() const
{
    return QStringLiteral("KRAppProgressPanel");
}

QString KRAppProgressPanelController::defaultTitle() const
{
    return KRAppLocalizedString(QStringLiteral("Progress…"), QStringLiteral("Progress..."));
}

void KRAppProgressPanelController::loadWindow()
{
    const Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 400, hasCancelButton() ? 110 : 80), WindowStyle::Titled);
    panel->setReleasedWhenClosed(false);
    View* content = panel->contentView();
    const Ref<TextField> message = TextField::create(Rect::makeXYWH(20, hasCancelButton() ? 74 : 44, 360, 20));
    message->setEditable(false);
    message->setBordered(false);
    message->setDrawsBackground(false);
    content->addSubview(message.get());
    mMessageField = message.get();
    const Ref<ProgressIndicator> bar = ProgressIndicator::create(Rect::makeXYWH(20, hasCancelButton() ? 50 : 20, 360, 16));
    bar->setMinValue(0);
    bar->setMaxValue(100);
    bar->setUsesThreadedAnimation(true);
    content->addSubview(bar.get());
    mProgressIndicator = bar.get();
    if (hasCancelButton()) {
        const Ref<Button> cancelButton = Button::create(Rect::makeXYWH(296, 12, 84, 28));
        cancelButton->setTitle(KRAppLocalizedString(QStringLiteral("Cancel")));
        cancelButton->setTarget(this);
        cancelButton->setAction(Selector("cancel:"));
        content->addSubview(cancelButton.get());
        mCancelButton = cancelButton.get();
    }
    setWindow(panel.get());
    restoreDefaultAppearance();
}

void KRAppProgressPanelController::restoreDefaultAppearance()
{
    Window* panel = window();
    if (!panel)
        return;
    panel->setTitle(defaultTitle());
    mMessageField->setStringValue(QString(""));
    mProgressIndicator->setDoubleValue(0);
    mProgressIndicator->setIndeterminate(true);
}

double KRAppProgressPanelController::now() const
{
    return m_clock ? m_clock() : CGetMicroseconds();
}

bool KRAppProgressPanelController::pIsAppActive() const
{
    if (m_frontmost)
        return m_frontmost();
    Application* application = Application::existing();
    return application && application->isActive();
}

void KRAppProgressPanelController::setWindowTitle(const QString& title)
{
    if (Window* panel = window())
        panel->setTitle(title.isNull() ? defaultTitle() : title);
}

QString KRAppProgressPanelController::windowTitle()
{
    Window* panel = window();
    return panel ? panel->title() : QString();
}

void KRAppProgressPanelController::setMessage(const QString& message)
{
    if (!window())
        return;
    mMessageField->setStringValue(message.isNull() ? QString("") : message);
}

QString KRAppProgressPanelController::message() const
{
    return mMessageField ? mMessageField->stringValue() : QString();
}

ProgressIndicator* KRAppProgressPanelController::progressIndicator()
{
    window();
    return mProgressIndicator;
}

void KRAppProgressPanelController::beginProgress()
{
    if (mDisabledFromPoppingUp)
        return;
    Window* panel = window();
    Application* application = Application::shared();
    m_isSheet = false;
    if (mParentWindow && !mParentWindow->attachedSheet()) {
        application->beginSheet(panel, mParentWindow, Application::SheetEndHandler());
        m_isSheet = true;
    }
    if (mKeepModalSessionWhenExceptionThrown) {
        try {
            mSession = application->beginModalSessionForWindow(panel);
        } catch (...) {
            mSession = nullptr;
            throw;
        }
    } else {
        mSession = application->beginModalSessionForWindow(panel);
    }
    mKeepModalSessionWhenExceptionThrown = false;
    mDelayedBeginTime = 0;
    mProgressIndicator->startAnimation(nullptr);
}

void KRAppProgressPanelController::beginProgressWithMessage(const QString& message)
{
    setMessage(message);
    beginProgress();
}

void KRAppProgressPanelController::beginProgressWithMessage(const QString& message, const QString& title)
{
    setWindowTitle(title.isNull() ? QString("") : title);
    beginProgressWithMessage(message);
}

void KRAppProgressPanelController::beginProgressAfterTimeInterval(double seconds)
{
    const double interval = std::max(0.0, seconds);
    mDelayedBeginTime = now() + interval * 1'000'000.0;
    if (interval == 0) {
        // Due at once: the begin needs a clock strictly past the due time, and a clock read
        // twice within a microsecond has not moved.
        mDelayedBeginTime = std::max(0.1, mDelayedBeginTime - 1);
        setProgressPercentage(0);
    }
}

void KRAppProgressPanelController::pBeginProgressIfDelayHasElapsed()
{
    if (mSession || mDelayedBeginTime == 0)
        return;
    if (!(now() > mDelayedBeginTime) || !pIsAppActive())
        return;
    mDelayedBeginTime = 0;
    beginProgress();
}

void KRAppProgressPanelController::makeVisibleIfNot()
{
    if (mSession || mDelayedBeginTime == 0)
        return;
    // Long past on the microsecond clock.
    mDelayedBeginTime = 0.1;
    pBeginProgressIfDelayHasElapsed();
}

void KRAppProgressPanelController::setProgressPercentage(double percentage)
{
    window();
    if (mProgressIndicator->isIndeterminate()) {
        mProgressIndicator->stopAnimation(nullptr);
        mProgressIndicator->setIndeterminate(false);
    }
    mProgressIndicator->setDoubleValue(percentage);
    pBeginProgressIfDelayHasElapsed();
    if (mShouldSuspendWindowUpdates && !mWindowUpdatesSuspended) {
        KRAppSuspendWindowUpdates(window());
        mWindowUpdatesSuspended = true;
    }
    runSessionOnUpdate();
}

void KRAppProgressPanelController::runSessionOnUpdate()
{
}

void KRAppProgressPanelController::runSessionOnce()
{
    if (mSession)
        Application::shared()->runModalSession(mSession.get());
}

bool KRAppProgressPanelController::shouldContinue()
{
    if (!mSession) {
        pBeginProgressIfDelayHasElapsed();
        return true;
    }
    return Application::shared()->runModalSession(mSession.get()) == ModalResponse::Continues;
}

void KRAppProgressPanelController::endProgress()
{
    Application* application = Application::shared();
    if (mSession) {
        const Ref<ModalSession> session = std::exchange(mSession, nullptr);
        application->endModalSession(session.get());
    }
    if (m_isSheet) {
        m_isSheet = false;
        if (Window* panel = window(); panel && panel->sheetParent())
            application->endSheet(panel);
    }
    mDelayedBeginTime = 0;
    mParentWindow = nullptr;
    if (mWindowUpdatesSuspended) {
        KRAppResumeWindowUpdates(window());
        mWindowUpdatesSuspended = false;
    }
    mShouldSuspendWindowUpdates = false;
    if (Window* panel = window())
        panel->orderOut(nullptr);
    restoreDefaultAppearance();
}

void KRAppProgressPanelController::caughtException()
{
    mSession = nullptr;
}

void KRAppProgressPanelController::cancel(Object*)
{
    Application::shared()->stopModal();
}

bool KRAppProgressPanelController::isCancelEnabled() const
{
    return mCancelButton && mCancelButton->isEnabled();
}

void KRAppProgressPanelController::setCancelEnabled(bool enabled)
{
    window();
    if (mCancelButton)
        mCancelButton->setEnabled(enabled);
}
