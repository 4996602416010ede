#include "RZDocumentXMLUnarchiver.h"

#include "RZDocumentPackage.h"
#include "RZDocumentUnarchiverDOM.h"

#include "KRASimpleIndexXmlLocator.h"
#include "KREDataManager.h"

#include "KRULog.h"

#include <QDir>
#include <QStringList>

TV_DEFINE_CLASS(RZDocumentXMLUnarchiver, KRAXMLUnarchiver)

RZDocumentXMLUnarchiver::RZDocumentXMLUnarchiver(const QString& path, Ref<KRAUIDNamespace> uidNamespace)
    : KRAXMLUnarchiver(path, std::move(uidNamespace), false)
{
}

Ref<RZDocumentXMLUnarchiver> RZDocumentXMLUnarchiver::createFromPath(const QString& path, const QString& indexFilename,
    Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace)
{
    Ref<RZDocumentXMLUnarchiver> unarchiver =
        Ref<RZDocumentXMLUnarchiver>::adopt(new RZDocumentXMLUnarchiver(path, std::move(uidNamespace)));
    unarchiver->setDataManager(std::move(manager));
    // An index in the theme's Shared folder lies outside the package, and the package's files
    // are confined to the base bundle: the theme becomes it, so that nothing beyond the theme
    // can be named as an index.
    if (indexFilename.startsWith(QLatin1String("../"))) {
        const QString theme = RZDocumentUnarchiverDOM::containingThemePathFromPath(path);
        if (theme == path)
            return nullptr;
        unarchiver->setBaseBundlePath(theme);
    }
    if (!unarchiver->preparePackage())
        return unarchiver;
    Ref<KRASimpleIndexXmlLocator> locator = KRASimpleIndexXmlLocator::create(indexFilename);
    xmlDocPtr document = unarchiver->parsePackageIndex(*locator);
    if (!document)
        return nullptr;
    unarchiver->setIndexXml(document);
    return unarchiver;
}

QString RZDocumentXMLUnarchiver::pathForLoadingDocumentData(const QString& path)
{
    if (!RZPathHasMediaFileExtension(path) || boolValueOfMetadataForKey(RZMetadataImportingFromTemplateFile))
        return path;
    const QStringList components = (this->path() + u'/' + path).split(u'/', Qt::SkipEmptyParts);
    qsizetype theme = -1;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (components[i].endsWith(u'.' + RZThemeExtension)) {
            theme = i;
            break;
        }
    }
    if (theme < 0)
        return path;
    // What follows the theme's folder and the two below it is a path inside the Shared folder;
    // ".." must not lead out of it into the rest of the theme or beyond.
    QStringList inside;
    for (qsizetype i = theme + 3; i < components.size(); ++i) {
        const QString& component = components[i];
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (inside.isEmpty()) {
                KRULog(9, "Refusing a shared theme resource outside the Shared folder: %@", path);
                return QString();
            }
            inside.removeLast();
            continue;
        }
        inside.append(component);
    }
    if (inside.isEmpty())
        return QString();
    const QString redirected = QStringLiteral("../../") + RZSharedFolderName + u'/' + inside.join(u'/');
    // The redirection climbs two folders from the package: it must land in the Shared folder of
    // the theme it was made for, wherever the package lies below the theme.
    const QString root = this->path().startsWith(u'/') ? QStringLiteral("/") : QString();
    const QString shared = QDir::cleanPath(root + components.mid(0, theme + 1).join(u'/') + u'/' + RZSharedFolderName);
    const QString landing = QDir::cleanPath(this->path() + u'/' + redirected);
    if (!landing.startsWith(shared + u'/')) {
        KRULog(9, "Refusing a shared theme resource outside the Shared folder: %@", path);
        return QString();
    }
    KRULog(9, "Loading a shared theme resource: %@", inside.last());
    return redirected;
}
