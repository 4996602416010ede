#include "QPBundleResourceManager.h"

#include "QPBundleResourceException.h"
#include "QPBundleResourcePackage.h"
#include "QPBundleResourcePackageEntry.h"
#include "QPProgramBundle.h"

#include "KRUZipArchive.h"

#include "Bundle.h"
#include "Data.h"
#include "Format.h"

#include <mutex>

TV_DEFINE_CLASS(QPBundleResourceManager, Object)

namespace {

std::mutex& qpResourceManagerLock()
{
    static std::mutex lock;
    return lock;
}

Ref<QPBundleResourceManager>& qpSharedResourceManager()
{
    static Ref<QPBundleResourceManager> manager;
    return manager;
}

} // namespace

QPBundleResourceManager::QPBundleResourceManager(Ref<Bundle> bundle) : mBundle(std::move(bundle)) {}

QPBundleResourceManager::~QPBundleResourceManager() = default;

Ref<QPBundleResourceManager> QPBundleResourceManager::instance()
{
    const std::lock_guard<std::mutex> guard(qpResourceManagerLock());
    Ref<QPBundleResourceManager>& shared = qpSharedResourceManager();
    if (!shared)
        shared = createWithBundle(QPProgramBundle());
    return shared;
}

void QPBundleResourceManager::disposeInstance()
{
    Ref<QPBundleResourceManager> disposed;
    {
        const std::lock_guard<std::mutex> guard(qpResourceManagerLock());
        disposed = std::move(qpSharedResourceManager());
        qpSharedResourceManager() = nullptr;
    }
    // Released outside the lock: freeing documents and archives takes no lock of ours.
}

Ref<QPBundleResourceManager> QPBundleResourceManager::createWithBundle(Ref<Bundle> bundle)
{
    return Ref<QPBundleResourceManager>::adopt(new QPBundleResourceManager(std::move(bundle)));
}

namespace {

template <class Answer, class Use>
Answer qpWithPackageEntry(const Ref<QPBundleResourcePackage>& package, const QString& name, const QString& type,
                          const QString& packageName, Use&& use)
{
    if (!package)
        return Answer{};
    const QString entryName = name + QLatin1Char('.') + type;
    const Ref<QPBundleResourcePackageEntry> entry = package->entryWithName(entryName);
    if (!entry)
        throw QPBundleResourceException(QPBundleResourcePackageEntryNotFoundError,
                                        formatted("Entry %@ not found in package %@", entryName, packageName));
    return use(*entry);
}

} // namespace

Ref<Data> QPBundleResourceManager::dataForResource(const QString& name, const QString& type, const QString& packageName)
{
    return qpWithPackageEntry<Ref<Data>>(packageWithName(packageName), name, type, packageName,
                                         [](QPBundleResourcePackageEntry& entry) { return entry.data(); });
}

xmlDocPtr QPBundleResourceManager::xmlDocumentForResource(const QString& name, const QString& type,
                                                          const QString& packageName)
{
    return qpWithPackageEntry<xmlDocPtr>(packageWithName(packageName), name, type, packageName,
                                         [](QPBundleResourcePackageEntry& entry) { return entry.xmlDocument(); });
}

Ref<QPBundleResourcePackage> QPBundleResourceManager::packageWithName(const QString& packageName)
{
    if (const Ref<QPBundleResourcePackage> cached = mPackageMap.value(packageName))
        return cached;
    const QString path = mBundle ? mBundle->pathForResource(packageName, QStringLiteral("zip")) : QString();
    if (path.isNull())
        throw QPBundleResourceException(QPBundleResourcePackageNotFound,
                                        formatted("Couldn't find bundle resource package named %@", packageName));
    Ref<KRUZipArchive> archive = QPTranslateBundleResourceExceptions(
        "Zip error opening bundle resource package named %@ (caught exception: %@)",
        "Unknown error opening bundle resource package named %@ (caught exception: %@)", packageName,
        [&] { return KRUZipArchive::create(path, false); });
    if (!archive)
        return nullptr;
    Ref<QPBundleResourcePackage> package = QPBundleResourcePackage::createWithZipArchive(std::move(archive));
    mPackageMap.insert(packageName, package);
    return package;
}
