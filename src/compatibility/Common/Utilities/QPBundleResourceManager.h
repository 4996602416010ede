#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

#include <libxml/tree.h>

class Bundle;
class Data;
class QPBundleResourcePackage;

/// Serves resources packed in zip files among the program's bundle resources: the resource
/// "<name>.<type>" of the package "<package>" is that entry of "<package>.zip". Packages and
/// entries are opened once and kept for the life of the manager; failures raise
/// QPBundleResourceException.
///
/// The package and entry caches have no lock of their own; only making and disposing of the
/// shared manager are serialised.
class QPBundleResourceManager : public Object {
    TV_OBJECT(QPBundleResourceManager)
public:
    /// The shared manager over the program's bundle, made on first request.
    static Ref<QPBundleResourceManager> instance();
    /// Lets the shared manager go, and with it every package, entry and document it kept; the
    /// next `instance` makes a new one.
    static void disposeInstance();
    /// A manager of its own over another bundle's packages.
    static Ref<QPBundleResourceManager> createWithBundle(Ref<Bundle> bundle);

    /// The entry's bytes; null when the package could not be opened (without an exception).
    Ref<Data> dataForResource(const QString& name, const QString& type, const QString& packageName);
    /// The entry's parsed document, owned by the entry: it lives as long as the manager keeps the
    /// package, and the caller must not free it.
    xmlDocPtr xmlDocumentForResource(const QString& name, const QString& type, const QString& packageName);

protected:
    explicit QPBundleResourceManager(Ref<Bundle> bundle);
    ~QPBundleResourceManager() override;

private:
    Ref<QPBundleResourcePackage> packageWithName(const QString& packageName);

    Ref<Bundle> mBundle;
    QHash<QString, Ref<QPBundleResourcePackage>> mPackageMap;
};
