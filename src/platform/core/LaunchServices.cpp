#include "LaunchServices.h"

#include "Bundle.h"
#include "String.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <cerrno>
#include <signal.h>

TV_DEFINE_CLASS(LaunchServices, Object)

const QString LaunchServices::MailApplicationIdentifier = QStringLiteral("org.tolvane.sendmail");

namespace {

Ref<LaunchServices>& launchServicesInUse()
{
    static Ref<LaunchServices>* const services = new Ref<LaunchServices>();
    return *services;
}

bool launchServicesProcessLives(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

OSType launchServicesOwnSignature()
{
    const Ref<Bundle> bundle = Bundle::main();
    const Ref<String> signature = bundle
        ? objectCast<String>(bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleSignature")))
        : Ref<String>();
    const QByteArray bytes = signature ? signature->string().toLatin1() : QByteArray();
    if (bytes.size() != 4)
        return fourCharCode("????");
    return (OSType(std::uint8_t(bytes[0])) << 24) | (OSType(std::uint8_t(bytes[1])) << 16)
        | (OSType(std::uint8_t(bytes[2])) << 8) | OSType(std::uint8_t(bytes[3]));
}

} // namespace

LaunchServices::LaunchServices()
{
    registerApplication(MailApplicationIdentifier, 0,
        { QStringLiteral("/usr/sbin/sendmail"), QStringLiteral("/usr/lib/sendmail") });
}

LaunchServices::~LaunchServices() = default;

LaunchServices& LaunchServices::shared()
{
    Ref<LaunchServices>& services = launchServicesInUse();
    if (!services)
        services = Ref<LaunchServices>::adopt(new LaunchServices);
    return *services;
}

void LaunchServices::setShared(LaunchServices* services)
{
    launchServicesInUse() = Ref<LaunchServices>::retain(services);
}

void LaunchServices::registerApplication(const QString& bundleIdentifier, OSType creator, const QStringList& paths)
{
    unregisterApplication(bundleIdentifier);
    m_applications.push_back(Application { bundleIdentifier, creator, paths });
}

void LaunchServices::unregisterApplication(const QString& bundleIdentifier)
{
    std::erase_if(m_applications,
        [&](const Application& application) { return application.bundleIdentifier == bundleIdentifier; });
}

QString LaunchServices::installedPath(const Application& application)
{
    for (const QString& path : application.paths) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

int LaunchServices::findApplication(const QString& bundleIdentifier, QString* path)
{
    for (const Application& application : m_applications) {
        if (application.bundleIdentifier != bundleIdentifier)
            continue;
        const QString found = installedPath(application);
        if (found.isEmpty())
            break;
        if (path)
            *path = found;
        return NoError;
    }
    return ApplicationNotFound;
}

int LaunchServices::findApplication(OSType creator, QString* path)
{
    for (const Application& application : m_applications) {
        if (creator == 0 || application.creator != creator)
            continue;
        const QString found = installedPath(application);
        if (found.isEmpty())
            continue;
        if (path)
            *path = found;
        return NoError;
    }
    return ApplicationNotFound;
}

std::vector<LaunchServices::Process> LaunchServices::processes()
{
    std::erase_if(m_launched, [](const Process& process) { return !launchServicesProcessLives(process.pid); });
    std::vector<Process> list;
    list.push_back(Process { QCoreApplication::applicationPid(), ApplicationType, launchServicesOwnSignature(),
        QCoreApplication::applicationFilePath() });
    list.insert(list.end(), m_launched.begin(), m_launched.end());
    return list;
}

int LaunchServices::launchApplication(const QString& path, OSType creator)
{
    qint64 pid = 0;
    // Started as a program of its own with no arguments: nothing of the caller's reaches a shell.
    if (!QProcess::startDetached(path, {}, QString(), &pid))
        return LaunchFailed;
    m_launched.push_back(Process { pid, ApplicationType, creator, path });
    return NoError;
}

int LaunchServices::openApplication(const QString& path, OSType creator)
{
    for (const Process& process : processes()) {
        if (process.path == path)
            return NoError;
    }
    return launchApplication(path, creator);
}
