#include "KREPathFunctions.h"

#include "KRUStringPathExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kre {

namespace {

QString withoutTrailingSlashes(const QString& path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace

QString lastPathComponent(const QString& path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == QStringLiteral("/"))
        return trimmed;
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString deletingLastPathComponent(const QString& path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("");
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

QString pathExtension(const QString& path)
{
    const QString last = lastPathComponent(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == last.size() - 1)
        return QStringLiteral("");
    return last.mid(dot + 1);
}

QString deletingPathExtension(const QString& path)
{
    const QString extension = pathExtension(path);
    const QString trimmed = withoutTrailingSlashes(path);
    if (extension.isEmpty())
        return trimmed;
    return trimmed.left(trimmed.size() - extension.size() - 1);
}

QString appendingPathComponent(const QString& path, const QString& component)
{
    if (path.isEmpty())
        return component;
    if (path.endsWith(QLatin1Char('/')))
        return path + component;
    return path + QLatin1Char('/') + component;
}

QString foldedPath(const QString& path)
{
    return path.toUpper().toLower();
}

bool isPathConfinedToFolder(const QString& folder, const QString& relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return false;
    if (!isPathCreatedByAppendingPathComponent(folder, relativePath, folder))
        return false;
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return true; // no package on disk yet: nothing there can lead out of it

    // Resolve the longest part of the joined path that exists; what follows it holds no links.
    QString existing = kru_detail::standardizedPath(appendingPathComponent(folder, relativePath));
    QString rest;
    QString real;
    while (true) {
        real = QFileInfo(existing).canonicalFilePath();
        if (!real.isEmpty())
            break;
        if (QFileInfo(existing).isSymLink())
            return false; // a dangling link could be made to point anywhere
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + QLatin1Char('/') + rest;
        existing = existing.left(slash);
    }
    const QString resolved = rest.isEmpty() ? real : appendingPathComponent(real, rest);
    const QString prefix = realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/');
    return resolved.startsWith(prefix) && resolved.size() > prefix.size();
}

} // namespace kre

namespace kre {
namespace {
/// The mount table escapes blanks, tabs, new lines and backslashes as three octal digits.
QString unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}
} // namespace

QString fileSystemTypeName(const QString& path, const QString& mountTable)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return QString();
    QFile table(mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    QString bestType;
    qsizetype bestLength = -1;
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString point = unescapeMountField(fields[1]);
        const bool contains = point == QLatin1String("/") || resolved == point
            || resolved.startsWith(point + QLatin1Char('/'));
        // Later mounts on the same point hide earlier ones.
        if (contains && point.size() >= bestLength) {
            bestLength = point.size();
            bestType = QString::fromUtf8(fields[2]);
        }
    }
    return bestType;
}

bool isWebDAVFileSystemTypeName(const QString& typeName)
{
    const QString type = typeName.toLower();
    if (type == QLatin1String("webdav") || type == QLatin1String("davfs") || type == QLatin1String("davfs2"))
        return true;
    return type.startsWith(QLatin1String("fuse.")) && type.contains(QLatin1String("dav"));
}
} // namespace kre
