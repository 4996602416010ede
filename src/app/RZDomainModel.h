#pragma once

#include "RZDocumentModel.h"
#include "RZHasOrderedSubnodes.h"

#include "KRAVersion.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class Array;
class IndexSet;
class RZDomain;
class RZSiteModel;

// The document properties the domain model keeps in its metadata.
extern const QString RZCreationDateProperty;                  // "RZCreationDateProperty"
extern const QString RZCreationLocaleProperty;                // "RZCreationLocaleProperty"
extern const QString RZNumberOfTimesSavedProperty;            // "RZNumberOfTimesSavedProperty"
extern const QString RZLastModifiedDateProperty;              // "RZLastModifiedDateProperty"
extern const QString kKRWPHyperlinksEnabledProperty;          // "kKRWPHyperlinksEnabledProperty"
extern const QString kKRWPGhostTextAuthoringEnabledProperty;  // "kKRWPGhostTextAuthoringEnabledProperty"
extern const QString RZGoogleAdSenseEmailProperty;            // "RZGoogleAdSenseEmailProperty"
extern const QString RZGoogleAdSensePublisherIDProperty;      // "RZGoogleAdSensePublisherIDProperty"
extern const QString RZCopyMoviesProperty;                    // "RZCopyMoviesProperty"
extern const QString RZCopyTemplateAssetsProperty;            // "RZCopyTemplateAssetsProperty"

/// Posted with the model as object before a site is inserted with undo, and before one is removed.
extern const QString RZSiteModelAddedNotification;   // "RZSiteModelAddedNotification"
extern const QString RZSiteModelRemovedNotification; // "RZSiteModelRemovedNotification"
/// Raised when an index file has no "domain" element.
extern const QString RZReadFailedException; // "RZReadFailedException"

/// The root of the site tree of a site document: the sites in display order, the document-wide
/// properties (in its metadata), the format versions the document was read from and a cache per
/// published media item. It is written as the "domain" element at the top of the index file.
///
/// The ways of changing the site list differ on purpose: the plain ones (`insertSite`,
/// `removeSiteAtIndex`) register no undo and are the building blocks; `insertSites` and
/// `removeSitesAtIndexes` register each other; the `…WithUndoManager` pair posts the site
/// notifications first and requires an undo manager. Every change drops the sites' cached
/// need-to-publish answers. The document owns the model; the model owns its sites, whose parent
/// link is not retained. Main thread only.
class RZDomainModel : public RZDocumentModel, public RZHasOrderedSubnodes {
    TV_OBJECT(RZDomainModel)
public:
    /// A new, empty model named "Untitled".
    static Ref<RZDomainModel> defaultModel();
    static Ref<RZDomainModel> createWithName(const QString& name);

    RZDomainModel* asDomainModel() override { return this; }
    /// Inserts the default site when there is none, without undo.
    void createDefaults();

    // The document.
    RZDomain* domain() const;
    /// Tells the whole tree that it leaves the old document and joins the new one.
    void setDomain(RZDomain* document);
    void editVersionsWereUpdated() override;
    void unreadCommentCountChanged() override;
    bool isSiteDocument() const override { return true; }

    // Sites.
    const std::vector<Ref<RZSiteModel>>& sites() const noexcept { return mSites; }
    std::uint32_t countOfSites() const { return std::uint32_t(mSites.size()); }
    /// Null past the end.
    RZSiteModel* siteAtIndex(std::uint32_t index) const;
    std::vector<Ref<RZSiteModel>> sitesAtIndexes(const IndexSet& indexes) const;
    /// The sites named exactly so.
    std::vector<Ref<RZSiteModel>> sitesWithName(const QString& name) const;
    bool canRemoveSite() const { return mSites.size() > 1; }
    RZNodeModel* defaultNode() const override;
    RZNodeModel* homeSiteNode() const;

    // The node protocol over the sites.
    std::uint32_t countOfNodes() const override { return countOfSites(); }
    Ref<Set> children() const override;
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override;
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    RZNodeModel* nodeAtIndex(std::uint32_t index) const override;
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;

    // Changing the site list.
    void insertSite(RZSiteModel* site, std::uint32_t index);
    void removeSiteAtIndex(std::uint32_t index);
    void insertSites(const std::vector<Ref<RZSiteModel>>& sites, const IndexSet& indexes);
    void removeSitesAtIndexes(const IndexSet& indexes);
    void insertNode(RZNodeModel* node, std::uint32_t index, UndoManager* undoManager);
    void removeNodeAtIndex(std::uint32_t index, UndoManager* undoManager);

    // Aggregates and queries over the sites.
    std::vector<Ref<RZNodeModel>> allPages() const;
    std::uint32_t countOfPages() const override;
    std::uint64_t sizeInBytes() const override;
    void makeNodesInSubtreePerformSelectorIfImplemented(Selector selector) override;
    bool containsAtLeastOneDotKestrelSite() const;
    bool containsPublishedSiteThatRequiresPublishing() const;
    bool wasAnySitePublishedToGroup() const;

    // GUIDs.
    RZNodeModel* findNodeByGUID(const QString& guid) const { return findFirstSubtreeNodeWithGUID(guid); }
    /// Every node of the tree (the model included) by its GUID.
    Ref<Dictionary> buildGUIDtoNodeMap() const;

    // Document properties.
    bool hyperlinksEnabled() const;
    void setHyperlinksEnabled(bool enabled);
    std::int32_t numberOfTimesSaved() const;
    /// Stores both and marks the document changed.
    void setGoogleAdSenseEmail(const QString& email, const QString& publisherID);
    QString googleAdSenseEmail() const;
    QString googleAdSensePublisherID() const;
    static bool copyMoviesIntoDocument();
    static bool copyTemplateAssetsIntoDocument();

    // Versions of the file last read.
    KRAVersion xmlVersionLastRead() const { return mVersionLastRead; }
    void setXMLVersionLastRead(KRAVersion version) { mVersionLastRead = version; }
    Array* xmlVersionHistory() const { return mVersionHistory.get(); }
    /// A null array or the one held already is ignored; otherwise a copy is kept.
    void setXMLVersionHistory(const Array* history);

    // Per-item caches of published media.
    Object* publishCacheForGUID(const QString& guid) const;
    /// A null cache removes the entry.
    void setPublishCache(Ref<Object> cache, const QString& guid);
    void removePublishCacheForGUID(const QString& guid);

    // Saving.
    /// After a successful save: the live metadata takes the values the archive was given.
    void completedSave();
    void updateMetaDataForLastSaveDuringPublish();
    /// The metadata written: modified now, one more save, the current locale; for stationery no
    /// save count or copy switches, and hyperlinks on. The live metadata is left alone.
    Ref<Dictionary> metadataForArchivingWithArchiver(KRAXMLArchiver& archiver) override;
    /// New dates, no saves, no copy switches.
    void pResetMetadata();

    // Archive.
    /// Fills this new, empty model from the index file's root: the "domain" element's node part
    /// and its sites (those naming no site class, or failing to read, are skipped). Documents of
    /// the first format generation are upgraded. Raises `RZReadFailedException` without a
    /// "domain" element. Answers the model.
    Ref<Object> readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr rootNode) override;
    /// Writes the "domain" element under the node: node part, version history and (unless a
    /// template is written) the sites. Exceptions reach the caller.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// The domain model is read by `readFromXMLUnarchiver` only: answers null.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    // Comments, routed to the page of their subject.
    /// The first entry page with the GUID in any blog of any site, else the first node of the tree
    /// with it; null when there is none.
    RZNodeModel* pageForPageGUID(const QString& guid) const;
    /// The comments the subject's page holds for it; 0 when the subject names no page.
    std::uint32_t commentCountForSubject(const QString& subject) const;
    void previewDownloadStartedForSubject(const QString& subject);
    void previewDownloadProgress(double percent, const QString& subject);
    void previewDownloadCompleteForSubject(const QString& subject);
    /// Hands new comments to the subject's page as unread; a subject naming no page asserts.
    void newCommentsAvailable(const Array& comments, const QString& subject);

    // Comments known on the server.
    /// Fills `newComments` with the server's identifiers that are not among the old ones (in the
    /// server's order) and `deletedComments` with the old identifiers the server no longer has
    /// (sorted). Null lists assert and nothing is filled.
    static void determineNewComments(QStringList* newComments, QStringList* deletedComments,
        const QSet<QString>& oldIdentifiers, const QStringList& serverIdentifiers);

    // Styles.
    /// Narrows the document model's answer: a style goes only from the stylesheet of the page
    /// open in the document's page editor.
    bool shouldRemoveStyle(KRSStyle* style, StyleQuestion question) override;

    // Descriptions.
    /// "<RZDomainModel: 0x…>": the root needs no name.
    QString shortDescriptionString() const override;
    QString extendedDescriptionString() const override;
    QString descriptionDOT() const { return QString(QLatin1String("")); }

protected:
    explicit RZDomainModel(const QString& name);
    ~RZDomainModel() override;

private:
    void invalidateSitesPublishingCaches();
    void pTouchMetadata(MutableDictionary& metadata) const;

    std::vector<Ref<RZSiteModel>> mSites;
    KRAVersion mVersionLastRead = 0;
    Ref<Array> mVersionHistory;
    Ref<MutableDictionary> mPublishCacheDictionary;
};
