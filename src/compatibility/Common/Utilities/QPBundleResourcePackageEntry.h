#pragma once

#include "Object.h"

#include <libxml/tree.h>

class Data;
class KRUZipEntry;

/// One file of a resource package, with the XML document parsed from it on first request, kept
/// and freed with the entry.
class QPBundleResourcePackageEntry : public Object {
    TV_OBJECT(QPBundleResourcePackageEntry)
public:
    static Ref<QPBundleResourcePackageEntry> createWithZipEntry(Ref<KRUZipEntry> zipEntry);

    /// The uncompressed bytes, read afresh each time. Raises QPBundleResourceException.
    Ref<Data> data() const;
    /// The parsed document, owned by the entry. Raises QPBundleResourceException.
    xmlDocPtr xmlDocument();

protected:
    explicit QPBundleResourcePackageEntry(Ref<KRUZipEntry> zipEntry);
    ~QPBundleResourcePackageEntry() override;

private:
    Ref<KRUZipEntry> mZipEntry;
    xmlDocPtr mXmlDocument = nullptr;
};
