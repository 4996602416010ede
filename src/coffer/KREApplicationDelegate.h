#pragma once

#include "KRAVersion.h"

#include <QString>

class KREData;

/// What the application supplies to the data files about its own resources (application data,
/// resource type 1). The program installs one with `KREDataManager::setApplicationDelegate`; the
/// `implements…` queries say which of the optional operations it answers.
class KREApplicationDelegate {
public:
    virtual ~KREApplicationDelegate() = default;

    virtual bool implementsPathToAppBundleResource() const { return true; }
    /// The absolute path of an application-relative resource path.
    virtual QString pathToAppBundleResource(const QString& path) const = 0;

    virtual bool implementsUpgradeAppBundleResourcePath() const { return false; }
    /// The path under which a resource recorded by an older version now lies, or null.
    virtual QString upgradeAppBundleResourcePath(const QString& path, KRAVersion fromVersion) const
    {
        Q_UNUSED(path);
        Q_UNUSED(fromVersion);
        return QString();
    }

    virtual bool implementsDowngradeAppBundleResourcePath() const { return false; }
    virtual QString downgradeAppBundleResourcePath(const QString& path, KRAVersion version) const
    {
        Q_UNUSED(path);
        Q_UNUSED(version);
        return QString();
    }

    virtual bool implementsSavePathForDocumentBundlingOfAppBundledResource() const { return false; }
    virtual QString savePathForDocumentBundlingOfAppBundledResource(KREData* data) const
    {
        Q_UNUSED(data);
        return QString();
    }
};
