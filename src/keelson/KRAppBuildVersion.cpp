#include "KRAppBuildVersion.h"

#include "KRULog.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "String.h"

#include <QDir>

const char* const kElementName_versionHistory = "version-history";
const QString KRAppBuildVersionHistoryFileName = QStringLiteral("buildVersionHistory.plist");

namespace {

QString buildVersionFromFile(const QString& path, const char* key)
{
    if (path.isEmpty())
        return {};
    const Ref<Dictionary> plist = objectCast<Dictionary>(PropertyList::readFile(path));
    const Ref<String> value = plist ? plist->objectForKeyAs<String>(QString::fromLatin1(key)) : nullptr;
    return value ? value->string() : QString();
}

} // namespace

QString KRAppBuildVersionStringOfBundle(const Bundle& bundle)
{
    const QString product = buildVersionFromFile(
        QDir(bundle.bundlePath()).filePath(QStringLiteral("Contents/version.plist")), "ProductBuildVersion");
    if (!product.isNull())
        return product;
    const QString build = buildVersionFromFile(bundle.pathForResource(QStringLiteral("BuildVersion"), QStringLiteral("plist")), "build");
    if (!build.isNull())
        return build;
    return QStringLiteral("local build-%1").arg(QString::fromLatin1(__DATE__));
}

QString KRAppBuildVersionString()
{
    return KRAppBuildVersionStringOfBundle(*Bundle::main());
}

Ref<Array> KRAppUpdateBuildVersionHistoryWithBuild(const Array* history, const QString& build)
{
    Ref<Array> current = history ? Ref<Array>::retain(const_cast<Array*>(history)) : Array::make();
    if (build.isNull())
        return current;
    if (current->count() > 0) {
        const Ref<String> last = objectCast<String>(current->objectAtIndex(current->count() - 1));
        if (last && last->string() == build)
            return current;
    }
    std::vector<Ref<Object>> extended(current->begin(), current->end());
    extended.push_back(String::make(build));
    return Array::make(std::move(extended));
}

Ref<Array> KRAppUpdateBuildVersionHistory(const Array* history)
{
    return KRAppUpdateBuildVersionHistoryWithBuild(history, KRAppBuildVersionString());
}

Ref<Object> KRAppGetBuildVersionHistoryFromUnarchiver(KRAXMLUnarchiver& unarchiver)
{
    const QByteArray data = unarchiver.unmanagedDataFromDocumentPath(KRAppBuildVersionHistoryFileName);
    if (data.isNull())
        return nullptr;
    QString errorText;
    Ref<Object> history = PropertyList::fromData(data, PropertyList::Mutability::Immutable, nullptr, &errorText);
    if (!errorText.isEmpty())
        KRULog(10, "Couldn't create array from build version history data: %@", errorText);
    return history;
}

void KRAppWriteBuildVersionHistory(KRAXMLArchiver& archiver, const Array* history)
{
    QString errorText;
    const QByteArray data = PropertyList::toXmlData(history, &errorText);
    if (data.isEmpty() || !errorText.isEmpty()) {
        KRULog(10, "Failed to create plist data from the build version history data");
        return;
    }
    archiver.saveData(data, KRAppBuildVersionHistoryFileName, QString(), 0);
}
