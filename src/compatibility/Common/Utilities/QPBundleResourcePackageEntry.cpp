#include "QPBundleResourcePackageEntry.h"

#include "QPBundleResourceException.h"

#include "KRUZipEntry.h"

#include "MutableData.h"

TV_DEFINE_CLASS(QPBundleResourcePackageEntry, Object)

QPBundleResourcePackageEntry::QPBundleResourcePackageEntry(Ref<KRUZipEntry> zipEntry) : mZipEntry(std::move(zipEntry)) {}

QPBundleResourcePackageEntry::~QPBundleResourcePackageEntry()
{
    if (mXmlDocument)
        xmlFreeDoc(mXmlDocument);
}

Ref<QPBundleResourcePackageEntry> QPBundleResourcePackageEntry::createWithZipEntry(Ref<KRUZipEntry> zipEntry)
{
    return Ref<QPBundleResourcePackageEntry>::adopt(new QPBundleResourcePackageEntry(std::move(zipEntry)));
}

Ref<Data> QPBundleResourcePackageEntry::data() const
{
    return QPTranslateBundleResourceExceptions("Zip error creating NSData (caught exception: %@)",
                                               "Unknown error creating NSData (caught exception: %@)", QString(),
                                               [&]() -> Ref<Data> { return mZipEntry->data(); });
}

xmlDocPtr QPBundleResourcePackageEntry::xmlDocument()
{
    if (mXmlDocument)
        return mXmlDocument;
    mXmlDocument = QPTranslateBundleResourceExceptions("Zip error creating xmlDocPtr (caught exception: %@)",
                                                       "Unknown error creating xmlDocPtr (caught exception: %@)", QString(),
                                                       [&] { return mZipEntry->xmlDocument(); });
    return mXmlDocument;
}
