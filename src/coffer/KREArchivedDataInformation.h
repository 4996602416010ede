#pragma once

#include "KREData.h"

#include "KRUDataRepresentation.h"

#include "Object.h"

#include <QString>

#include <vector>

/// What one save knows of a data file it wrote: the path it gave the data (null when the data
/// kept its own), the file written in a package directory, whether that file was written aside,
/// and who wants to hear that the data was placed.
class KREArchivedDataInformation : public Object {
    TV_OBJECT(KREArchivedDataInformation)
public:
    static Ref<KREArchivedDataInformation> create(Ref<KREData> data)
    {
        Ref<KREArchivedDataInformation> info = Ref<KREArchivedDataInformation>::adopt(new KREArchivedDataInformation);
        info->data = std::move(data);
        return info;
    }
    void addWriteListener(Ref<Object> listener) { writeListeners.push_back(std::move(listener)); }

    Ref<KREData> data;
    QString path;
    Ref<KRUDataRepresentation> storage;
    bool storageInTemporaryLocation = false;
    /// Objects that are KREDataWriteListeners, in the order they registered.
    std::vector<Ref<Object>> writeListeners;

private:
    KREArchivedDataInformation() = default;
};

/// A data file whose bytes a custom provider writes, and whether it may be shared.
class KRECustomProviderDataInformation : public Object {
    TV_OBJECT(KRECustomProviderDataInformation)
public:
    /// The provider is an object that is a KRECustomDataProvider.
    static Ref<KRECustomProviderDataInformation> create(Ref<Object> provider, bool isSharable)
    {
        Ref<KRECustomProviderDataInformation> info =
            Ref<KRECustomProviderDataInformation>::adopt(new KRECustomProviderDataInformation);
        info->provider = std::move(provider);
        info->isSharable = isSharable;
        return info;
    }

    Ref<Object> provider;
    bool isSharable = false;

private:
    KRECustomProviderDataInformation() = default;
};
