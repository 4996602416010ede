#include "Workspace.h"

#include "Image.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

TV_DEFINE_CLASS(Workspace, Object)

namespace {

// Icons are 32 points square, as file lists and wells show them.
Ref<Image> workspaceImageOfIcon(const QIcon& icon)
{
    if (icon.isNull())
        return nullptr;
    const QImage pixels = icon.pixmap(32, 32).toImage();
    if (pixels.isNull())
        return nullptr;
    return Image::make(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

bool workspaceHasGuiApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Workspace* Workspace::shared()
{
    static Workspace* workspace = new Workspace;
    return workspace;
}

Ref<Image> Workspace::iconForFile(const QString& path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.exists() || !workspaceHasGuiApplication())
        return nullptr;
    QFileIconProvider provider;
    return workspaceImageOfIcon(provider.icon(info));
}

Ref<Image> Workspace::iconForFileType(const QString& type) const
{
    if (type.isEmpty() || !workspaceHasGuiApplication())
        return nullptr;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + type, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return workspaceImageOfIcon(icon);
}
