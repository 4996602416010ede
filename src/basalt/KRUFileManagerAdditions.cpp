#include "KRUFileManagerAdditions.h"

#include "KRUStringPathExtensions.h"

#include "Dictionary.h"
#include "Number.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace {

const QString PosixPermissions = QStringLiteral("NSFilePosixPermissions");

enum class Kind { Missing, Folder, Other };

Kind kindAt(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return Kind::Missing;
    return S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other;
}

/// Makes one folder and gives it the attributes' permissions.
bool makeFolder(const QByteArray& path, const Dictionary* attributes)
{
    if (::mkdir(path.constData(), 0777) != 0)
        return false;
    const Ref<Number> permissions = attributes ? attributes->objectForKeyAs<Number>(PosixPermissions) : nullptr;
    if (permissions)
        ::chmod(path.constData(), mode_t(permissions->unsignedIntValue() & 07777));
    return true;
}

/// The folders from the top of the path down to the path itself.
QList<QByteArray> foldersDownTo(const QString& path)
{
    const QString standardized = kru_detail::standardizedPath(path);
    QList<QByteArray> folders;
    QString prefix = standardized.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& component : standardized.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix = kru_detail::appendingPathComponent(prefix, component);
        folders << QFile::encodeName(prefix);
    }
    return folders;
}

} // namespace

// Every release this runs on is past 10.4 (GetSystemVersion), so the system's own way is the only
// one: there is no step-by-step walk for releases that lacked it.
bool kruCreateDirectoryAtPath(const QString& path, bool withIntermediateDirectories, const Dictionary* attributes)
{
    if (path.isEmpty())
        return false;
    if (!withIntermediateDirectories)
        return makeFolder(QFile::encodeName(path), attributes);
    for (const QByteArray& folder : foldersDownTo(path)) {
        switch (kindAt(folder)) {
        case Kind::Folder:
            continue;
        case Kind::Other:
            return false;
        case Kind::Missing:
            // Another process may make it at the same moment; a folder there is as good.
            if (!makeFolder(folder, attributes) && !(errno == EEXIST && kindAt(folder) == Kind::Folder))
                return false;
        }
    }
    return true;
}

bool ensureDirectoryAtPath(const QString& path, const Dictionary* attributes)
{
    switch (kindAt(QFile::encodeName(path))) {
    case Kind::Folder:
        return true;
    case Kind::Other:
        return false;
    case Kind::Missing:
        break;
    }
    return kruCreateDirectoryAtPath(path, true, attributes);
}

std::uint64_t directoryUsage(const QString& path)
{
    std::uint64_t usage = 0;
    QDirIterator items(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        struct stat status {};
        if (::stat(QFile::encodeName(items.next()).constData(), &status) == 0)
            usage += std::uint64_t(status.st_size);
    }
    return usage;
}
