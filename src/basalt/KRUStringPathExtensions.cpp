#include "KRUStringPathExtensions.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ParentFolder = QStringLiteral("..");

QString expandingTilde(const QString& path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        const QByteArray name = user.toLocal8Bit();
        if (const passwd* entry = ::getpwnam(name.constData()))
            home = QFile::decodeName(entry->pw_dir);
        else
            return path; // an unknown user's folder stays as it is written
    }
    return slash < 0 ? home : home + path.mid(slash);
}

/// The components of a standardized path: "/" first for an absolute path, then the names.
QStringList componentsOf(const QString& standardized)
{
    QStringList components;
    if (standardized.startsWith(QLatin1Char('/')))
        components << QStringLiteral("/");
    components << standardized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components;
}

/// The receiver's components beyond those of the base, or nothing when the receiver does not lie
/// at or inside the base (which includes climbing out of it again).
std::optional<QStringList> componentsInside(const QStringList& path, const QStringList& base)
{
    if (path.size() < base.size())
        return std::nullopt;
    for (qsizetype index = 0; index < base.size(); ++index) {
        if (path[index] != base[index])
            return std::nullopt;
    }
    const QStringList rest = path.mid(base.size());
    if (rest.contains(ParentFolder))
        return std::nullopt;
    return rest;
}

bool exists(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

namespace kru_detail {

QString standardizedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString expanded = expandingTilde(path);
    const bool absolute = expanded.startsWith(QLatin1Char('/'));
    QStringList kept;
    for (const QString& component : expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        if (component == ParentFolder) {
            if (!kept.isEmpty() && kept.last() != ParentFolder)
                kept.removeLast();
            else if (!absolute)
                kept << ParentFolder;
            continue;
        }
        kept << component;
    }
    return (absolute ? QStringLiteral("/") : QString()) + kept.join(QLatin1Char('/'));
}

QString appendingPathComponent(const QString& path, const QString& component)
{
    QString joined = path.isEmpty() ? component : path + QLatin1Char('/') + component;
    QString result;
    result.reserve(joined.size());
    for (const QChar character : joined) {
        if (character == QLatin1Char('/') && result.endsWith(QLatin1Char('/')))
            continue;
        result += character;
    }
    if (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace kru_detail

using kru_detail::appendingPathComponent;
using kru_detail::standardizedPath;

namespace {

/// The components appended one by one to the empty string (so "/" and "a" make "/a"); the empty
/// string, not null, when there are none.
QString joined(const QStringList& components)
{
    QString path = QStringLiteral("");
    for (const QString& component : components)
        path = appendingPathComponent(path, component);
    return path;
}

} // namespace

QString stringWithPathRelativeTo(const QString& path, const QString& basePath)
{
    if (basePath.isNull())
        return QString();
    const std::optional<QStringList> rest =
        componentsInside(componentsOf(standardizedPath(path)), componentsOf(standardizedPath(basePath)));
    if (!rest)
        return QString();
    return joined(*rest);
}

QString stringWithPathRelativeTo(const QString& path, const QString& basePath, bool allowBacktracking)
{
    if (!allowBacktracking || basePath.isNull())
        return stringWithPathRelativeTo(path, basePath);
    const QStringList components = componentsOf(standardizedPath(path));
    const QStringList base = componentsOf(standardizedPath(basePath));
    const qsizetype shorter = std::min(components.size(), base.size());
    qsizetype common = 0;
    while (common < shorter && components[common] == base[common])
        ++common;
    QStringList relative;
    for (qsizetype index = common; index < base.size(); ++index)
        relative << ParentFolder;
    relative << components.mid(common);
    return joined(relative);
}

bool isPathCreatedByAppendingPathComponent(const QString& path, const QString& component, const QString& basePath)
{
    const QStringList created = componentsOf(standardizedPath(appendingPathComponent(standardizedPath(path), component)));
    return componentsInside(created, componentsOf(standardizedPath(basePath))).has_value();
}

QString pathToRelativeComponentPath(const QString& path, const QString& relativePath)
{
    if (relativePath.isNull())
        return QString();
    const QStringList components = componentsOf(relativePath);
    for (qsizetype first = components.size() - 1; first >= 0; --first) {
        if (!exists(appendingPathComponent(path, components[first])))
            continue;
        QString candidate = path;
        for (qsizetype index = first; index < components.size(); ++index)
            candidate = appendingPathComponent(candidate, components[index]);
        if (exists(candidate))
            return candidate;
    }
    return QString();
}
