#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Data;
class KRUHasFileName;
class KRUZipArchive;

/// Read access to the files of a document package, whether the package is a folder or a single
/// zip file: a file's bytes by relative path, whether it exists, the names in a folder. A zip
/// package is opened on first use (its common top folder collapsed) and opened again once the
/// file on disk has changed; one that cannot be opened reads as empty and is tried again at the
/// next question.
///
/// Relative paths stay inside the package: a path of a folder package that would leave it with
/// ".." components answers nothing.
class KRUDocumentBundle : public Object {
    TV_OBJECT(KRUDocumentBundle)
public:
    enum PackageType : std::int32_t { FolderPackage = 0, ZipPackage = 1, NoPackage = 2 };

    /// The document must outlive the bundle. The kind of package is decided now, once.
    static Ref<KRUDocumentBundle> create(KRUHasFileName* document);

    QString bundlePath() const;
    PackageType packageType() const { return mDocumentPackageType; }
    /// The file's bytes, or null.
    Ref<Data> dataForPath(const QString& path);
    /// Whether a file (not a folder) is there.
    bool hasDataForPath(const QString& path);
    /// The names directly inside the folder (subfolders of a zip package only when the archive has
    /// an entry for them), or nullopt when the package has no such folder.
    std::optional<QStringList> directoryContentsAtPath(const QString& path);

protected:
    explicit KRUDocumentBundle(KRUHasFileName* document);
    ~KRUDocumentBundle() override;

private:
    /// The archive of a zip package as the file now stands; null when there is none.
    KRUZipArchive* currentZipArchive();
    /// The relative path below a folder package, or null when it would leave the package.
    QString pathInFolderPackage(const QString& path) const;

    KRUHasFileName* mDocument;
    PackageType mDocumentPackageType = NoPackage;
    Ref<KRUZipArchive> mZipArchive;
    std::optional<std::int64_t> mZipFileModificationDate; // nanoseconds since 1970
};
