#include "KRAppArchivingSetup.h"
#include "KRAppDocumentPassphraseController.h"

#include "KRAppMissingInstallFiles.h"
#include "KeelsonTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "NSDateStandIn.h"

#include "Alert.h"
#include "Application.h"
#include "CalendarDate.h"
#include "Date.h"
#include "Presenter.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace keelsontest;

TEST(KRAppArchivingSetupTest, TheProgramsConfigurationTurnsSingleFilePackagesAndStreamingOff)
{
    KRAArchivingConfiguration& configuration = KRAArchivingConfiguration::sharedConfiguration();
    const bool singleFile = configuration.supportsSingleFileFormat();
    const bool streaming = configuration.supportsStreamingParse();
    configuration.setSupportsSingleFileFormat(true);
    configuration.setSupportsStreamingParse(true);
    KRAppSetupSharedArchivingConfiguration(false, false);
    EXPECT_FALSE(configuration.supportsSingleFileFormat());
    EXPECT_FALSE(configuration.supportsStreamingParse());
    EXPECT_EQ(configuration.passphraseControllerClass(), &KRAppDocumentPassphraseController::staticClass());
    configuration.setSupportsSingleFileFormat(singleFile);
    configuration.setSupportsStreamingParse(streaming);
}

TEST(KRAppArchivingSetupTest, DatesAreWrittenAsDateAndASecondCallRegistersNothing)
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRAppInitArchivingClassToElementNameMappings();
    ASSERT_TRUE(kraxmlNameForClass(Date::staticClass()));
    EXPECT_STREQ(kraxmlNameForClass(Date::staticClass()), "date");
    EXPECT_STREQ(kraxmlNameForClass(CalendarDate::staticClass()), "date");
    EXPECT_EQ(kraxmlClassForName("date"), &NSDateStandIn::staticClass());
    ASSERT_TRUE(CastellanNamespace);
    EXPECT_STREQ(reinterpret_cast<const char*>(CastellanNamespace->prefix), "mw");
    const xmlNsPtr made = CastellanNamespace;

    testsupport::CapturedLog log;
    KRAppInitArchivingClassToElementNameMappings();
    EXPECT_EQ(CastellanNamespace, made);
    EXPECT_TRUE(log.messages().isEmpty());
}

// "Quit" in the alert holds for the rest of the process, so this runs in a process of its own
// (the test below starts it).
TEST(KRAppMissingInstallFilesTest, DISABLED_RunAnywayGoesOnAndQuitEndsTheProgramForGood)
{
    ScopedTestApplication application;
    int terminations = 0;
    const auto previous = application->setTerminationHandler([&terminations] { ++terminations; });
    ScriptedPresenter presenter;

    presenter.answerNext(AlertReturn::Alternate);
    KRAppHandleMissingInstallFiles(true);
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList {QStringLiteral("Quit"), QStringLiteral("Run Anyway")}));
    EXPECT_TRUE(presenter.shownAlerts()[0].messageText.startsWith(QStringLiteral("Files that ")));
    EXPECT_TRUE(presenter.shownAlerts()[0].informativeText.startsWith(QStringLiteral("To restore the missing files, use the ")));
    EXPECT_EQ(terminations, 0);

    presenter.answerNext(AlertReturn::Default);
    KRAppHandleMissingInstallFiles(false);
    ASSERT_EQ(presenter.shownAlerts().size(), 2u);
    EXPECT_EQ(presenter.shownAlerts()[1].buttons, QStringList {QStringLiteral("Quit")});
    EXPECT_EQ(terminations, 1);

    // Nothing shows again (the script has no answer left, so an alert would raise).
    KRAppHandleMissingInstallFiles(true);
    EXPECT_EQ(presenter.shownAlerts().size(), 2u);
    application->setTerminationHandler(previous);
}

TEST(KRAppMissingInstallFilesProcessTest, RunAnywayGoesOnAndQuitEndsTheProgramForGood)
{
    QByteArray output;
    const int code = testsupport::runChildProcess(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=KRAppMissingInstallFilesTest.DISABLED_RunAnywayGoesOnAndQuitEndsTheProgramForGood"),
            QStringLiteral("--gtest_also_run_disabled_tests")},
        &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
