#include "QPCopySingleDependentToFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TV_DEFINE_CLASS(QPCopySingleDependentToFolder, Object)

namespace {

bool copyToFolderSameContents(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!first.atEnd()) {
        if (first.read(chunk) != second.read(chunk))
            return false;
    }
    return true;
}

} // namespace

QPCopySingleDependentToFolder::~QPCopySingleDependentToFolder() = default;

Ref<QPCopySingleDependentToFolder> QPCopySingleDependentToFolder::create(
    const QString& sourceFolder, const QString& destinationFolder)
{
    return Ref<QPCopySingleDependentToFolder>::adopt(new QPCopySingleDependentToFolder(sourceFolder, destinationFolder));
}

QString QPCopySingleDependentToFolder::copySingleDependent(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (!m_srcDir.isNull()) {
        // Inside the folder, not merely sharing the start of its name ("/ab" is not in "/a").
        QString folder = m_srcDir;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const bool inside = folder == QLatin1String("/") || path.startsWith(folder + QLatin1Char('/'));
        if (!inside)
            return QString();
    }
    const QString destination = QDir(m_dstDir).filePath(QFileInfo(path).fileName());
    if (QFileInfo::exists(destination))
        return copyToFolderSameContents(path, destination) ? destination : QString();
    return QFile::copy(path, destination) ? destination : QString();
}
