// The bundles of loaded libraries: which library a class lives in, which libraries are loaded, and
// where a program's own libraries keep their resources.

#include "Bundle.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

using namespace Qt::StringLiterals;

namespace {

/// "libBasalt.so.1.2" → "Basalt"; a file that is not a shared library answers a null QString.
QString libraryNameOfFile(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (!name.startsWith(u"lib"_s))
        return {};
    const qsizetype so = name.indexOf(u".so"_s);
    if (so < 0 || (so + 3 < name.size() && name.at(so + 3) != u'.'))
        return {};
    return name.mid(3, so - 3);
}

QString canonicalFolder(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

Ref<Bundle> Bundle::forClass(const Class& cls)
{
    Dl_info info{};
    if (dladdr(static_cast<const void*>(&cls), &info) && info.dli_fname) {
        const QString library = libraryNameOfFile(QString::fromLocal8Bit(info.dli_fname));
        if (!library.isEmpty()) {
            if (Ref<Bundle> bundle = forLibrary(library))
                return bundle;
        }
    }
    return main();
}

QList<Ref<Bundle>> Bundle::allFrameworks()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<QStringList*>(data);
            if (info->dlpi_name && *info->dlpi_name) {
                const QString name = libraryNameOfFile(QString::fromLocal8Bit(info->dlpi_name));
                if (!name.isEmpty() && !list->contains(name))
                    list->append(name);
            }
            return 0;
        },
        &names);
    QList<Ref<Bundle>> bundles;
    for (const QString& name : names) {
        if (Ref<Bundle> bundle = forLibrary(name))
            bundles.append(bundle);
    }
    return bundles;
}

QString Bundle::privateFrameworksPath() const
{
    const QString parent = QFileInfo(bundlePath()).absolutePath();
    for (const QString& root : resourceRoots()) {
        if (canonicalFolder(root) == parent)
            return parent;
    }
    return {};
}
