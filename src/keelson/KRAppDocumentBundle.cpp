#include "KRAppDocumentBundle.h"

#include <algorithm>

TV_DEFINE_CLASS(KRAppDocumentBundle, KRUDocumentBundle)

Ref<KRAppDocumentBundle> KRAppDocumentBundle::create(KRUHasFileName* document)
{
    return Ref<KRAppDocumentBundle>::adopt(new KRAppDocumentBundle(document));
}

KRAppDocumentBundle::KRAppDocumentBundle(KRUHasFileName* document) : KRUDocumentBundle(document) {}

KRAppDocumentBundle::~KRAppDocumentBundle() = default;

const QStringList& KRAppDocumentBundle::localizedResourcesPartialPaths()
{
    if (mLocalizedResourcesPartialPaths)
        return *mLocalizedResourcesPartialPaths;
    const QString resources = QStringLiteral("Contents/Resources");
    QStringList names;
    if (const std::optional<QStringList> contents = directoryContentsAtPath(resources)) {
        for (const QString& name : *contents) {
            // A name that is only the extension names no localization.
            if (name.endsWith(QLatin1String(".lproj")) && name.size() > 6 && !name.contains(u'/'))
                names.append(name);
        }
    }
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths.append(resources + u'/' + name);
    mLocalizedResourcesPartialPaths = paths;
    return *mLocalizedResourcesPartialPaths;
}
