#pragma once

#include "FourCharCode.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <vector>

/// The system's knowledge of applications: which are installed (by bundle identifier or by
/// creator code), which processes run, and launching one so that the caller keeps running. An
/// application is known once registered with the places it may be installed; it is installed when
/// one of them is an executable file. The process list holds this process and the applications
/// launched here that still run. `shared()` is this real one unless tests put another in its place.
class LaunchServices : public Object {
    TV_OBJECT(LaunchServices)
public:
    static constexpr int NoError = 0;
    static constexpr int ApplicationNotFound = -10814;
    static constexpr int LaunchFailed = -10810;
    /// The type code of application processes ('APPL').
    static constexpr OSType ApplicationType = fourCharCode("APPL");

    /// The system's mail program: the sendmail interface, at "/usr/sbin/sendmail" or "/usr/lib/sendmail".
    static const QString MailApplicationIdentifier; // "org.tolvane.sendmail"

    static LaunchServices& shared();
    /// Puts `services` in use (retained); null brings back the real one.
    static void setShared(LaunchServices* services);

    struct Process {
        qint64 pid = 0;
        OSType type = 0;
        OSType signature = 0;
        QString path;
    };

    /// Makes an application known; a second registration of the identifier replaces the first.
    void registerApplication(const QString& bundleIdentifier, OSType creator, const QStringList& paths);
    void unregisterApplication(const QString& bundleIdentifier);

    /// The installed application's executable; ApplicationNotFound when there is none.
    virtual int findApplication(const QString& bundleIdentifier, QString* path);
    virtual int findApplication(OSType creator, QString* path);
    /// This process first, then the live applications launched through this object.
    virtual std::vector<Process> processes();
    /// Starts the application apart from this process (it outlives it); `creator` names it in the
    /// process list.
    virtual int launchApplication(const QString& path, OSType creator);
    /// Brings the application forward, starting it when it does not run.
    virtual int openApplication(const QString& path, OSType creator);

protected:
    LaunchServices();
    ~LaunchServices() override;

private:
    struct Application {
        QString bundleIdentifier;
        OSType creator = 0;
        QStringList paths;
    };
    static QString installedPath(const Application& application);

    std::vector<Application> m_applications;
    std::vector<Process> m_launched;
};
