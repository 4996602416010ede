#pragma once

#include "RZDocumentArchiverDOM.h"

#include "KRAVersion.h"

#include "Dictionary.h"

class RZDomain;
class RZDomainXMLArchiver;

/// The user default that lets a save remove from the package what no node owns (off unless set).
extern const QString RZEnableBundleCleanup; // "RZEnableBundleCleanup"

/// Writes the site document's package, once per save, in seven weighted stages under the caller's
/// progress context: styles formatting and the backup decision (4), the bundle archiver (5), the
/// XML tree (70), the tree hook (1), the asset clean-up (1), writing (15), and putting the package
/// in place with clean-up, backup exclusion and backup (4).
///
/// The package is built in a folder beside the target, seeded with the document's current package
/// (pages write their own files only when they changed), and exchanged with the target at the
/// end; see `RZDocumentArchiverDOM`.
class RZDomainArchiverDOM : public RZDocumentArchiverDOM {
    TV_OBJECT(RZDomainArchiverDOM)
public:
    static Ref<RZDomainArchiverDOM> create(Ref<KRAUIDNamespace> uidNamespace, bool forStationery);
    /// A save before a publish of the sites.
    static Ref<RZDomainArchiverDOM> createForPublishing(Ref<KRAUIDNamespace> uidNamespace, Ref<Array> publishingSites,
                                                        bool incremental);
    RZDomainArchiverDOM(Ref<KRAUIDNamespace> uidNamespace, bool forStationery);

    /// Writes the package of the document at the target. `originalFile` is the document's current
    /// file or null; `saveType` the archiver's (0 a plain save). True when the package stands at
    /// the target; otherwise `errors` tells why, and the target is as it was.
    bool writeFile(const QString& target, RZDomain& document, const QString& originalFile, unsigned saveType,
                   KRAArchivedVersions versions);

    bool shouldPathBePreserved(const QString& relativePath) const override;
    bool shouldPathBeepochsafed(const QString& relativePath) const override;
    /// Builds the GUID map and lets the asset manager forget assets that no node uses.
    void pCleanupAssetManagerWithDocument(RZDomain& document);

    /// Called as each of the seven stages begins; a writer that must stop raises.
    virtual void saveStageWillBegin(int stage) { Q_UNUSED(stage); }

    /// The folder in which a save to the target builds the new package: beside it, free.
    static QString stagingPathForTarget(const QString& target);

protected:
    ~RZDomainArchiverDOM() override;

private:
    static void xmlErrorHandler(void* context, struct _xmlError* error);
    bool pMayRemoveUnownedFiles(RZDomain& document) const;

    bool mIncremental = false;
    Ref<Array> mPublishingSites;
    Ref<Dictionary> mGUIDtoNodeMap;
};
