#include "KRAppProgressPanelController.h"

#include "KRAppNonCancelableProgressPanelController.h"
#include "KRAppWindowUpdates.h"
#include "KeelsonTestSupport.h"

#include "Application.h"
#include "ProgressIndicator.h"
#include "UserDefaults.h"
#include "Window.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace keelsontest;

// Drives a panel by a clock and a frontmost flag of the test's own.
class KRAppProgressPanelControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (KRAppProgressPanelController* panel : panels()) {
            panel->setClock([this] { return clock; });
            panel->setFrontmostQuery([this] { return frontmost; });
        }
    }
    void TearDown() override
    {
        for (KRAppProgressPanelController* panel : panels()) {
            panel->endProgress();
            panel->setClock(nullptr);
            panel->setFrontmostQuery(nullptr);
        }
    }
    static std::vector<KRAppProgressPanelController*> panels()
    {
        return {&KRAppProgressPanelController::instance(), &KRAppNonCancelableProgressPanelController::instance()};
    }
    // Advances the clock by the seconds in steps of a tenth, with an update at each step.
    void updateFor(KRAppProgressPanelController& panel, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            clock += 100'000;
            panel.setProgressPercentage(t * 10);
        }
    }

    ScopedTestApplication application;
    double clock = 5'000'000;
    bool frontmost = true;
};

TEST_F(KRAppProgressPanelControllerTest, APanelShowsOnlyAfterItsDelayAndWhileTheProgramIsFrontmost)
{
    for (KRAppProgressPanelController* panel : panels()) {
        SCOPED_TRACE(panel->className().toStdString());
        panel->beginProgressAfterTimeInterval(2);
        updateFor(*panel, 1);
        EXPECT_FALSE(panel->isShowing());
        panel->endProgress();
        EXPECT_FALSE(panel->hasPendingBegin());
        updateFor(*panel, 3);
        EXPECT_FALSE(panel->isShowing());

        frontmost = false;
        panel->beginProgressAfterTimeInterval(2);
        updateFor(*panel, 3);
        EXPECT_FALSE(panel->isShowing());
        frontmost = true;
        panel->setProgressPercentage(40);
        EXPECT_TRUE(panel->isShowing());
        EXPECT_EQ(application->modalWindow(), panel->window());
        panel->endProgress();
        EXPECT_FALSE(panel->isShowing());
        EXPECT_EQ(application->modalWindow(), nullptr);
    }
}

TEST_F(KRAppProgressPanelControllerTest, ANegativeOrZeroDelayShowsAtOnceAndTheExactDueTimeIsNotLate)
{
    KRAppProgressPanelController& panel = KRAppProgressPanelController::instance();
    panel.beginProgressAfterTimeInterval(-3);
    EXPECT_TRUE(panel.isShowing());
    panel.endProgress();

    panel.beginProgressAfterTimeInterval(1);
    clock += 1'000'000;
    panel.setProgressPercentage(10);
    EXPECT_FALSE(panel.isShowing()); // strictly later is required
    clock += 1;
    panel.setProgressPercentage(10);
    EXPECT_TRUE(panel.isShowing());
}

TEST_F(KRAppProgressPanelControllerTest, ShouldContinueAnswersNoOnceCancelWasPressed)
{
    KRAppProgressPanelController& panel = KRAppProgressPanelController::instance();
    panel.beginProgressAfterTimeInterval(1);
    EXPECT_TRUE(panel.shouldContinue());
    EXPECT_FALSE(panel.isShowing());
    panel.makeVisibleIfNot();
    ASSERT_TRUE(panel.isShowing());
    EXPECT_TRUE(panel.shouldContinue());
    EXPECT_TRUE(panel.isCancelEnabled());
    panel.cancel(nullptr);
    EXPECT_FALSE(panel.shouldContinue());
}

TEST_F(KRAppProgressPanelControllerTest, TitlesMessagesAndTheBarReturnToTheirDefaults)
{
    KRAppProgressPanelController& panel = KRAppProgressPanelController::instance();
    panel.setWindowTitle(QString());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Progress…"));
    panel.beginProgressWithMessage(QStringLiteral("Publishing"), QString());
    EXPECT_EQ(panel.windowTitle(), QString(""));
    EXPECT_EQ(panel.message(), QStringLiteral("Publishing"));
    EXPECT_TRUE(panel.progressIndicator()->isIndeterminate());
    panel.setProgressPercentage(30);
    EXPECT_FALSE(panel.progressIndicator()->isIndeterminate());
    EXPECT_EQ(panel.progressIndicator()->doubleValue(), 30);
    panel.endProgress();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Progress…"));
    EXPECT_EQ(panel.message(), QString(""));
    EXPECT_TRUE(panel.progressIndicator()->isIndeterminate());
    EXPECT_EQ(panel.progressIndicator()->doubleValue(), 0);

    KRAppNonCancelableProgressPanelController& quiet = KRAppNonCancelableProgressPanelController::instance();
    quiet.window();
    EXPECT_EQ(quiet.windowTitle(), QString(""));
    EXPECT_FALSE(quiet.isCancelEnabled());
}

TEST_F(KRAppProgressPanelControllerTest, WithAParentWindowThePanelShowsAsItsSheetOnce)
{
    KRAppProgressPanelController& panel = KRAppProgressPanelController::instance();
    const Ref<Window> document = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
    document->makeKeyAndOrderFront();
    panel.setParentWindow(document.get());
    panel.beginProgress();
    ASSERT_TRUE(panel.isShowing());
    EXPECT_EQ(document->attachedSheet(), panel.window());
    panel.endProgress();
    EXPECT_EQ(document->attachedSheet(), nullptr);
    // The parent is forgotten at the end: the next progress is a free panel.
    panel.beginProgress();
    EXPECT_EQ(document->attachedSheet(), nullptr);
    EXPECT_TRUE(panel.isShowing());
}

TEST_F(KRAppProgressPanelControllerTest, ADisabledPanelNeverPopsUp)
{
    KRAppProgressPanelController& panel = KRAppProgressPanelController::instance();
    panel.setDisabledFromPoppingUp(true);
    panel.beginProgress();
    panel.beginProgressAfterTimeInterval(0);
    EXPECT_FALSE(panel.isShowing());
    panel.setDisabledFromPoppingUp(false);
}

TEST_F(KRAppProgressPanelControllerTest, TheOtherWindowsStopRedrawingFromTheFirstValueUntilTheEnd)
{
    ScopedDefaults switchedOff {{QStringLiteral("DoNotSuspendWindows")}};
    const Ref<Window> document = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    KRAppNonCancelableProgressPanelController& panel = KRAppNonCancelableProgressPanelController::instance();
    panel.setShouldSuspendWindowUpdates(true);
    panel.beginProgressAfterTimeInterval(5);
    EXPECT_TRUE(document->isAutodisplay());
    panel.setProgressPercentage(1);
    EXPECT_FALSE(document->isAutodisplay());
    EXPECT_TRUE(panel.window()->isAutodisplay());
    panel.endProgress();
    EXPECT_TRUE(document->isAutodisplay());
    EXPECT_FALSE(KRAppWindowUpdatesAreSuspended());
}

TEST_F(KRAppProgressPanelControllerTest, ANonCancelablePanelCanSkipRunningItsSessionOnUpdates)
{
    KRAppNonCancelableProgressPanelController& panel = KRAppNonCancelableProgressPanelController::instance();
    panel.beginProgressWithoutRunModalSession();
    ASSERT_TRUE(panel.isShowing());
    EXPECT_FALSE(panel.runsModalSessionOnUpdates());
    panel.setProgressPercentage(50);
    EXPECT_TRUE(panel.isShowing());
    panel.resumeRunModalSession();
    EXPECT_TRUE(panel.runsModalSessionOnUpdates());
    panel.endProgress();
    // The next progress runs its session again.
    panel.beginProgressAfterTimeInterval(0);
    EXPECT_TRUE(panel.runsModalSessionOnUpdates());
}

// Suspension of window updates on its own.
class KRAppWindowUpdatesTest : public ::testing::Test {
protected:
    ScopedDefaults switchedOff {{QStringLiteral("DoNotSuspendWindows")}};
    ScopedTestApplication application;
};

TEST_F(KRAppWindowUpdatesTest, ASecondSuspendEndsTheFirstAndSettingsComeBack)
{
    const Ref<Window> drawing = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    const Ref<Window> quiet = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    const Ref<Window> excepted = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    quiet->setAutodisplay(false);

    KRAppSuspendWindowUpdates(excepted.get());
    EXPECT_FALSE(drawing->isAutodisplay());
    EXPECT_TRUE(excepted->isAutodisplay());
    {
        testsupport::CapturedLog log;
        KRAppSuspendWindowUpdates(excepted.get());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Tried to suspend windows when windows already suspended.")));
    }
    EXPECT_FALSE(KRAppWindowUpdatesAreSuspended());
    EXPECT_TRUE(drawing->isAutodisplay());
    EXPECT_FALSE(quiet->isAutodisplay());

    // The resume after it finds nothing to do.
    drawing->setAutodisplay(false);
    KRAppResumeWindowUpdates(excepted.get());
    EXPECT_FALSE(drawing->isAutodisplay());
}

TEST_F(KRAppWindowUpdatesTest, WindowsOpenedMeanwhileAndTheSwitchAreRespected)
{
    const Ref<Window> before = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    KRAppSuspendWindowUpdates(nullptr);
    const Ref<Window> after = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    after->setAutodisplay(false);
    KRAppResumeWindowUpdates(nullptr);
    EXPECT_TRUE(before->isAutodisplay());
    EXPECT_FALSE(after->isAutodisplay());

    UserDefaults::standard().setBool(true, QStringLiteral("DoNotSuspendWindows"));
    KRAppSuspendWindowUpdates(nullptr);
    EXPECT_TRUE(before->isAutodisplay());
    EXPECT_FALSE(KRAppWindowUpdatesAreSuspended());
}

} // namespace
