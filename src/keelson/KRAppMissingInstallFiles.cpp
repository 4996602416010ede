#include "KRAppMissingInstallFiles.h"

#include "KRAppBundle.h"
#include "KRAppClassOperations.h"

#include "Alert.h"
#include "Application.h"
#include "String.h"

namespace {

bool missingInstallFilesHasTerminated = false;

QString missingInstallFilesSuiteName()
{
    Application* application = Application::shared();
    const Ref<String> name = objectCast<String>(KRAppPerformIfResponds(application->delegate(), "suiteName"));
    return name ? name->string() : QString();
}

} // namespace

void KRAppHandleMissingInstallFiles(bool offerToRunAnyway)
{
    if (missingInstallFilesHasTerminated)
        return;
    const QString suite = missingInstallFilesSuiteName();
    const QString title = KRAppFormat(KRAppLocalizedString(QStringLiteral("Files that %@ needs are missing.")), {suite});
    const QString message = KRAppFormat(
        KRAppLocalizedString(QStringLiteral("To restore the missing files, use the %@ Installer to reinstall %@.")), {suite, suite});
    const QString quit = KRAppLocalizedString(QStringLiteral("KRAppMissingInstallFilesDialogButton"), QStringLiteral("Quit"));
    const QString runAnyway = offerToRunAnyway
        ? KRAppLocalizedString(QStringLiteral("KRAppMissingInstallFilesContinueButton"), QStringLiteral("Run Anyway"))
        : QString();
    const Ref<Alert> alert = Alert::alertWithMessageText(title, quit, runAnyway, QString(), message);
    alert->setAlertStyle(AlertStyle::Critical);
    if (alert->runModal() != AlertReturn::Default)
        return;
    missingInstallFilesHasTerminated = true;
    Application::shared()->terminate(nullptr);
}
