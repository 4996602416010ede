#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

class KRUZipArchive;
class QPBundleResourcePackageEntry;

/// An open resource package: its zip archive and the entries asked for so far.
class QPBundleResourcePackage : public Object {
    TV_OBJECT(QPBundleResourcePackage)
public:
    static Ref<QPBundleResourcePackage> createWithZipArchive(Ref<KRUZipArchive> archive);

    /// The entry of that name, made once and kept; null (and nothing kept) when the archive has none.
    Ref<QPBundleResourcePackageEntry> entryWithName(const QString& name);

protected:
    explicit QPBundleResourcePackage(Ref<KRUZipArchive> archive);
    ~QPBundleResourcePackage() override;

private:
    Ref<KRUZipArchive> mZipArchive;
    QHash<QString, Ref<QPBundleResourcePackageEntry>> mEntryMap;
};
