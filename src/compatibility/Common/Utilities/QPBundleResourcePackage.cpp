#include "QPBundleResourcePackage.h"

#include "QPBundleResourcePackageEntry.h"

#include "KRUZipArchive.h"
#include "KRUZipEntry.h"

TV_DEFINE_CLASS(QPBundleResourcePackage, Object)

QPBundleResourcePackage::QPBundleResourcePackage(Ref<KRUZipArchive> archive) : mZipArchive(std::move(archive)) {}

QPBundleResourcePackage::~QPBundleResourcePackage() = default;

Ref<QPBundleResourcePackage> QPBundleResourcePackage::createWithZipArchive(Ref<KRUZipArchive> archive)
{
    return Ref<QPBundleResourcePackage>::adopt(new QPBundleResourcePackage(std::move(archive)));
}

Ref<QPBundleResourcePackageEntry> QPBundleResourcePackage::entryWithName(const QString& name)
{
    if (const Ref<QPBundleResourcePackageEntry> cached = mEntryMap.value(name))
        return cached;
    Ref<KRUZipEntry> zipEntry = mZipArchive ? mZipArchive->entryWithName(name) : nullptr;
    if (!zipEntry)
        return nullptr;
    Ref<QPBundleResourcePackageEntry> entry = QPBundleResourcePackageEntry::createWithZipEntry(std::move(zipEntry));
    mEntryMap.insert(name, entry);
    return entry;
}
