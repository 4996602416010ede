#pragma once

#include "KRAXMLBundleArchiver.h"

/// The bundle archiver of the site document: data files of assets the document's asset manager
/// still knows stay in the package even when the saved tree no longer references them.
class RZDomainXMLArchiver : public KRAXMLBundleArchiver {
    TV_OBJECT(RZDomainXMLArchiver)
public:
    static Ref<RZDomainXMLArchiver> create(const QString& path, KRAArchivedVersions versions,
                                           Ref<KREDataManager> manager, unsigned saveType,
                                           Ref<KRAUIDNamespace> uidNamespace);

    bool shouldMoveUnusedDataToTempStorage(KREData* data) const override;

protected:
    RZDomainXMLArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                        Ref<KRAUIDNamespace> uidNamespace);
    ~RZDomainXMLArchiver() override = default;
};
