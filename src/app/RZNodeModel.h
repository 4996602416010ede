#pragma once

#include "KRAXMLCoding.h"
#include "KRUDocumentObject.h"
#include "Object.h"
#include "Range.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class Array;
class Date;
class Dictionary;
class Document;
class IndexSet;
class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRAUIDNamespace;
class KRWPStorage;
class KRWPUndoGroup;
class MutableDictionary;
class Set;
class UndoManager;
class RZDocumentModel;
class RZDomainModel;
class RZSiteModel;
class RZCollectionModel;
class RZBlogModel;
class RZThemeModel;
class RZMediaCollectionModel;
class RZPageModel;

extern const QString RZNodeModelAttributeChangedNotification;          // "RZNodeModelAttributeChangedNotification"
extern const QString RZNodeModelChildrenWillChangeNotification;        // "RZNodeModelChildrenWillChangeNotification"
extern const QString RZNodeModelChildrenChangedNotification;           // "RZNodeModelChildrenChangedNotification"
extern const QString RZSiteInspectableInfoChangedNotification;         // "RZSiteInspectableInfoChangedNotification"
extern const QString RZNodeModelChildrenWillChangeAddNodesKey;
extern const QString RZNodeModelChildrenWillChangeRemoveNodesKey;
extern const QString RZNodeModelChildrenWillChangeRelocateNodesKey;
extern const QString RZNodeModelChildrenWillChangeReplacedOldNodesKey;
extern const QString RZNodeModelChildrenWillChangeReplacedNewNodesKey;
extern const QString RZNodeModelChildrenChangedAddedNodesKey;
extern const QString RZNodeModelChildrenChangedRemovedNodesKey;
extern const QString RZNodeModelChildrenChangedRelocatedNodesKey;
extern const QString RZNodeModelChildrenChangedReplacedOldNodesKey;
extern const QString RZNodeModelChildrenChangedReplacedNewNodesKey;
extern const QString RZNodeModelAttributeChangedNameKey;
extern const QString RZNodeModelAttributeChangedPostedDateKey;
extern const QString RZNodeModelAttributeChangedPublishCountKey;

// Metadata keys the node itself reads and writes.
extern const QString RZMetadataUUIDKey;                  // "MDUUID"
extern const QString RZMetadataPublishedPathComponentKey; // "MDPublishedPathComponent"
extern const QString RZMetadataPostedDateKey;            // "MDPostedDate"
extern const QString RZMetadataTemplateFilenameKey;      // "MDTemplateFilename"
extern const QString RZMetadataTemplateThemeNameKey;     // "MDTemplateThemeName"
extern const QString RZMetadataTemplateFilenameIn1xBeforeUpgradeKey; // "MDTemplateFilenameIn1xBeforeUpgrade"
extern const QString RZMetadataIsInNavigator;            // "RZMetadataIsInNavigator"
extern const QString RZMetadataDotKestrelUniqueID;       // "RZMetadataDotKestrelUniqueID"
extern const QString RZMetadataHitCounterGUID;           // "RZMetadataHitCounterGUID"
extern const QString RZMetadataCommentsEnabled;          // "RZMetadataCommentsEnabled"
extern const QString RZMetadataCommentAttachmentsEnabled; // "RZMetadataCommentAttachmentsEnabled"
extern const QString RZMetadataCommentsUnreadCount;      // "RZMetadataCommentsUnreadCount"
extern const QString RZMetadataCollectionSeriesPageInfo2; // "RZMetadataCollectionSeriesPageInfo2"
extern const QString RZNodeVersionNumberKey;             // "RZNodeVersionNumber"

/// One node of the site tree: the domain model at the root, sites, collections, blogs and pages.
///
/// A node has a name, a parent it does not own, a persistent metadata dictionary (everything it
/// stores about itself apart from its children and contents; archived with it), a second
/// dictionary that is never archived, a GUID (metadata "MDUUID") and an edit version that
/// publishing compares with the version last published. Its changes reach the site organizer, the
/// inspectors and the domain state through the "RZNodeModel…" notifications, posted synchronously
/// on the default centre with the node as sender.
///
/// The child lists belong to the subclasses: containers implement `countOfNodes`,
/// `childrenEnumerator`, `indexOfNode`, `removeNodesAtIndexes` and `insertNodes`; this class
/// carries the generic tree operations built on them (searches, subtree walks, relocation with
/// undo). Where an operation depends on which kind of node it meets (a site, a blog, a collection,
/// the theme document), it asks the node's `as…` accessors, which each of those classes answers
/// with itself, and the neutral hooks below that those classes override.
///
/// Undoable changes register on the undo manager of the tree's document model; without one they
/// still happen, with nothing registered. Main thread only.
class RZNodeModel : public Object, public KRAXMLCoding, public KRUDocumentObject {
    TV_OBJECT(RZNodeModel)
public:
    static Ref<RZNodeModel> createWithName(const QString& name);

    // Description.
    QString description() const override { return shortDescriptionString(); }
    /// "<Class [name]: 0x…>", "-no name-" standing for a nil name.
    virtual QString shortDescriptionString() const;
    virtual QString extendedDescriptionString() const;
    virtual QString actionNameForDelete() const;
    QString menuItemNameForDelete() const { return actionNameForDelete(); }
    QString toolTipNameForDelete() const { return actionNameForDelete(); }

    // Name.
    virtual QString name() const { return mName; }
    QString pageName() const { return mName; }
    /// Posts the name change (with the empty string as value) when the name really changes;
    /// leaves the published path component alone.
    virtual void setName(const QString& name);
    /// Undoable rename; the published path component follows the name.
    virtual void setName(const QString& name, UndoManager* undoManager);
    /// Rename as part of a text change (an entry's title edited as text): the rename joins the
    /// text undo group, so that undoing the text gives the old name back. Posts the name change
    /// with the old name (the empty string for none); leaves the published path component alone.
    void setName(const QString& name, KRWPUndoGroup* undoGroup, KRWPStorage* storage);
    /// The names of the direct children that equal the prefix once a trailing " <number>" is
    /// removed from both, compared case-insensitively.
    QStringList nodesMatchingNamePrefix(const QString& prefix) const;
    /// A name no direct child has: the prefix, or the prefix with " <n>" appended. The last two
    /// flags are accepted for callers and have no effect.
    virtual QString uniqueNameWithPrefix(const QString& prefix, bool requireSuffix, bool replacingExistingSuffix,
        bool deep) const;

    // Identity.
    QString GUID() const;
    void setGUID(const QString& guid);
    /// Keeps a non-empty GUID; otherwise stores a new UUID string. Answers the GUID.
    QString establishGUID();
    std::int32_t dotKestrelUniqueID() const;
    void setDotKestrelUniqueID(std::int32_t identifier);
    void removeDotKestrelUniqueID();
    QString hitCounterGUID() const;
    void setHitCounterGUID(const QString& guid);
    void removeHitCounterGUID();

    // Metadata.
    virtual bool supportsMetadata() const { return true; }
    /// The stored value, the null marker read as null. Raises "MetadataError" when the class
    /// does not support metadata.
    Ref<Object> metadataForKey(const QString& key) const;
    Ref<Object> metadataForKey(const QString& key, Ref<Object> defaultValue) const;
    /// Stores the value (a copy of a mutable string) without undo and without the attribute
    /// notification; an inspectable key posts "RZSiteInspectableInfoChangedNotification".
    void setMetadata(Ref<Object> value, const QString& key);
    void removeMetadataObjectForKey(const QString& key);
    std::uint32_t countOfMetadataItems() const;
    Ref<Dictionary> copyMetadata() const;
    /// The dictionary itself, for the archive and for subclasses that adjust it in place.
    MutableDictionary& metadata() const { return *mMetadata; }

    bool metadataBoolForKey(const QString& key, bool defaultValue = false) const;
    std::int32_t metadataIntForKey(const QString& key, std::int32_t defaultValue = 0) const;
    std::uint32_t metadataUnsignedIntForKey(const QString& key, std::uint32_t defaultValue = 0) const;
    std::int32_t metadataLongForKey(const QString& key, std::int32_t defaultValue = 0) const;
    /// The empty string (or the default) when absent or not a string.
    QString metadataStringForKey(const QString& key) const;
    QString metadataStringForKey(const QString& key, const QString& defaultValue) const;
    void setMetadataBool(bool value, const QString& key);
    void setMetadataInt(std::int32_t value, const QString& key);
    void setMetadataUnsignedInt(std::uint32_t value, const QString& key);
    void setMetadataLong(std::int32_t value, const QString& key);
    /// A null string removes the key.
    void setMetadataString(const QString& value, const QString& key);
    static bool metadataPropertiesInspectable(const QString& key);

    /// Undoable metadata: registers the old value, stores (a null value removes the key), posts the
    /// attribute change and marks the document edited.
    void setValueForMetadataKey(Ref<Object> value, const QString& key);
    /// The key-value bridge (the platform's key-value coding reaches the same through the class's
    /// undefined-key steps): "name" and "GUID" are properties, other keys read as metadata; setting
    /// a key that begins "RZMeta" goes through `setValueForMetadataKey`. Setting another unknown key
    /// answers false here and raises NSUnknownKeyException through the platform's coding.
    Ref<Object> valueForKey(const QString& key) const;
    bool setValueForKey(Ref<Object> value, const QString& key);
    Ref<Object> valueForUndefinedKey(const QString& key);
    void setValueForUndefinedKey(Object* value, const QString& key);

    Ref<Object> nonpersistentMetadataForKey(const QString& key) const;
    void setNonpersistentMetadata(Ref<Object> value, const QString& key);
    void removeNonpersistentMetadataObjectForKey(const QString& key);
    std::uint32_t countOfNonpersistentMetadataItems() const;

    Object* thumbnailInfo() const { return mThumbnailInfo.get(); }
    void setThumbnailInfo(Ref<Object> info) { mThumbnailInfo = std::move(info); }

    // Tree structure.
    RZNodeModel* parentNode() const { return mParentNode; }
    virtual void setParentNode(RZNodeModel* parent);
    /// A parent going away calls this on its children.
    void parentNodeWillDealloc(RZNodeModel* node);
    virtual bool isLeaf() const { return false; }
    virtual bool isLoaded() const { return true; }
    virtual RZNodeModel* primaryPageModel() const { return nullptr; }
    virtual Object* taggedDrawableForKey(const QString& key) const;
    virtual std::uint32_t countOfPages() const { return 1; }
    virtual std::uint64_t sizeInBytes() const { return 1; }

    // The child lists; every container implements these.
    virtual std::uint32_t countOfNodes() const;
    virtual Ref<Set> children() const;
    /// The children in their order.
    virtual std::vector<Ref<RZNodeModel>> childrenEnumerator() const;
    virtual std::uint32_t indexOfNode(const RZNodeModel* node) const;
    virtual void removeNodesAtIndexes(const IndexSet& indexes);
    virtual void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes);
    /// The child shown when the node is selected.
    virtual RZNodeModel* defaultNode() const;
    std::uint32_t indexInParentNode() const;

    // The family. Each class answers itself from its own accessor; the exact-class accessors
    // (`asPageModel`, `asBlogModel`, `asThemeModel`, `asMediaCollectionModel`) are answered by that
    // class only.
    virtual RZDocumentModel* asDocumentModel() { return nullptr; }
    virtual RZDomainModel* asDomainModel() { return nullptr; }
    virtual RZSiteModel* asSiteModel() { return nullptr; }
    virtual RZCollectionModel* asCollectionModel() { return nullptr; }
    virtual RZBlogModel* asBlogModel() { return nullptr; }
    virtual RZThemeModel* asThemeModel() { return nullptr; }
    virtual RZMediaCollectionModel* asMediaCollectionModel() { return nullptr; }
    virtual RZPageModel* asPageModel() { return nullptr; }

    /// The branches of the family the tree's operations tell apart. Site, Collection and
    /// DocumentModel include their subclasses; Blog, Theme, MediaCollection and Page are the exact
    /// classes.
    enum class NodeFamily { DocumentModel, DomainModel, Site, Collection, Blog, Theme, MediaCollection, Page };
    /// Whether the node belongs to that branch: by default, whether its `as…` accessor answers it.
    virtual bool belongsTo(NodeFamily family) const;

    RZDocumentModel* documentModel() const;
    /// Asserts when the node is not in a domain tree.
    RZDomainModel* domainModel() const;
    RZSiteModel* siteModel() const;
    RZBlogModel* parentBlog() const;
    /// The node of `siteModel`, as a node.
    RZNodeModel* siteNode() const;
    RZNodeModel* parentBlogNode() const;
    /// The undo manager of the tree's document model, or null.
    UndoManager* documentUndoManager() const;

    bool isBlogEntry() const;
    bool isBlogMainPage() const;
    bool isBlogArchivePage() const;
    bool isBlogPage() const;
    bool isContainedInThemeDocument() const;

    /// The node itself or the nearest ancestor whose class is exactly `cls`.
    RZNodeModel* findParent(const Class& cls) const;
    /// The node itself or the nearest ancestor that is a kind of `cls`.
    RZNodeModel* findKindOfParent(const Class& cls) const;
    /// Whether the node is the receiver or lies below it.
    bool containsNodeInSubtree(const RZNodeModel* node) const;
    RZNodeModel* findFirstDirectDescendantNodeWithPublishURLComponent(const QString& component) const;
    /// Depth-first, pre-order, the receiver first. Strings compare case-insensitively.
    RZNodeModel* searchForFirstNodeWithValue(const Object* value, const QString& property, const Class& cls) const;
    RZNodeModel* findFirstSubtreeNodeWithName(const QString& name) const;
    RZNodeModel* findFirstSubtreeNodeWithName(const QString& name, const Class& cls) const;
    RZNodeModel* findFirstSubtreeNodeWithGUID(const QString& guid) const;

    // Hooks that containers answer for their children. The base answers neutrally.
    /// Whether the node is one of the receiver's entries (a collection's series pages).
    virtual bool isSeriesPage(const RZNodeModel* node) const;
    /// The folder a collection's entries are published in, or a null string.
    virtual QString extraSeriesPathComponent() const { return {}; }
    /// A blog's main and archive pages.
    virtual RZNodeModel* mainPage() const { return nullptr; }
    virtual RZNodeModel* archivePage() const { return nullptr; }
    /// A site's adaptation of a file name to its publish target; the base answers it unchanged.
    virtual QString hostCompatibleVersionOfFilename(const QString& filename) const { return filename; }
    /// A site's publish type (0: the online service); -1 for other nodes.
    virtual int publishType() const { return -1; }
    /// A site's publish target's record of the version published for the folder of that GUID; 0
    /// when it has none.
    virtual std::uint32_t publishedVersionForFolderWithGUID(const QString& guid) const;
    virtual bool publishRootURLStringHasChangedSincePublish() const { return false; }
    virtual bool publishTargetSupportsFolderRenaming() const { return true; }
    virtual bool publishedParentPathForFolderWithGUIDMatchesParentOfDomainPath(const QString& guid,
        const QString& path) const;
    virtual void invalidateDoesAnyNodeInSubtreeNeedPublishingCache() {}
    /// Told before and after a direct or deeper child posts an attribute change.
    virtual void willPostNodeAttributeChangedNotification(const Dictionary& userInfo, RZNodeModel* descendant);
    virtual void didPostNodeAttributeChangedNotification(const Dictionary& userInfo, RZNodeModel* descendant);

    // Subtree traversal. The operation runs on the receiver, then on every child, pre-order.
    void makeNodesInSubtreePerformSelector(Selector selector, Ref<Object> argument = {});
    void makeNodesInSubtreePerformSelector(Selector selector, Ref<Object> argument, bool createProgressStage,
        double takingSteps);
    void forEachNodeInSubtree(const std::function<void(RZNodeModel&)>& operation);
    double countNodesInSubTree() const;
    /// Runs the operation on the receiver when it responds; containers recurse.
    virtual void makeNodesInSubtreePerformSelectorIfImplemented(Selector selector);
    bool doesAnyNodeInSubtreeRespondWithBool(bool wanted, const std::function<bool(RZNodeModel&)>& query);
    std::vector<Ref<RZNodeModel>> nodesInSubtreeRespondingWithBool(bool wanted,
        const std::function<bool(RZNodeModel&)>& query);

    // Notifications.
    void postChangedNotificationWithObject(Ref<Object> value, const QString& key);
    void postWillAddChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postWillRemoveChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postWillRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postWillReplaceChildrenNotification(const std::vector<Ref<RZNodeModel>>& oldChildren,
        const std::vector<Ref<RZNodeModel>>& newChildren);
    void postChildrenAddedNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postChildrenRemovedNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postChildrenRelocatedNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void postChildrenReplacedNotification(const std::vector<Ref<RZNodeModel>>& oldChildren,
        const std::vector<Ref<RZNodeModel>>& newChildren);

    // Navigation bar.
    bool isInNavigator() const;
    void setIsInNavigator(bool inNavigator);
    void setIsInNavigator(bool inNavigator, UndoManager* undoManager);

    // Edit versions and publish state.
    std::uint32_t editVersion() const { return mEditVersion; }
    void setEditVersion(std::uint32_t version);
    /// Raises the version with undo; nothing while undoing or with registration disabled.
    void incrementEditVersion();
    /// `incrementEditVersion`, then tells the document that edit versions were updated.
    virtual void didModifyNode();
    std::uint32_t publishedEditVersion() const;
    bool existsOnHost() const { return publishedEditVersion() != 0; }
    virtual bool needsPublishUpdate() const;
    bool needsPublishUpdateForDisplay() const;
    bool doesAnyNodeInSubtreeNeedPublishing();
    void notifyPublishedStatusPossiblyChanged();

    // Templates and dates.
    QString templateFilename() const;
    void setTemplateFilename(const QString& filename);
    QString templateThemeName() const;
    void setTemplateThemeName(const QString& themeName);
    void initializeNodesInSubtreeWithTemplateFilename(const QString& filename, const QString& themeName);
    Ref<Date> postedDate() const;
    /// Null removes the date; with a parent, the published path component follows.
    void setPostedDate(Ref<Date> date);
    void setPostedDate(Ref<Date> date, UndoManager* undoManager);
    /// A new date as part of a text change (an entry's date edited as text): the change joins the
    /// text undo group. Posts the date change with the date as it reads back (the null marker for
    /// none).
    void setPostedDate(Ref<Date> date, KRWPUndoGroup* undoGroup, KRWPStorage* storage);

    // Comments.
    bool commentsSupported() const;
    virtual bool commentsEnabled() const;
    void setCommentsEnabled(bool enabled);
    bool commentAttachmentsEnabled() const;
    void setCommentAttachmentsEnabled(bool enabled);
    std::uint32_t unreadCommentCount() const;
    void setUnreadCommentCount(std::uint32_t count);
    virtual bool hasUnreadComments() const;
    virtual bool isDownloadingCommentPreviews() const { return false; }
    // What the comment service tells a page about one of its subjects; only pages take comments,
    // so every other node has none and ignores the rest.
    virtual std::uint32_t commentCountForSubject(const QString& subject) const { return 0; }
    virtual void commentPreviewsDownloadStarted() {}
    virtual void commentPreviewsDownloadUpdateProgress(double percent) {}
    virtual void commentPreviewsDownloadCompleted() {}
    /// Starts fetching the previews of the comments' attachments that have none yet.
    virtual void startAttachmentPreviewDownloads() {}
    /// Files the comments (fetched from the comment store) under the subject.
    virtual void addComments(const Array& comments, const QString& subject, bool unread) {}
    bool shouldShowCommentCountInSummary() const;

    /// The properties publishing writes onto the node's folder on the online disk, by namespace.
    Ref<Dictionary> dotKestrelTruthProperties();
    /// The value that asks the online service to remove a property.
    static Object* removePropertyMarker();

    // Document membership.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    bool didFinishLateInitialization() const { return mDidLateInitialization; }
    void setDidFinishLateInitialization(bool done) { mDidLateInitialization = done; }
    virtual void positionInHierarchyWillChange() {}
    virtual void positionInHierarchyDidChange() {}
    virtual void didRelocateToParentNode(RZNodeModel* parent) { Q_UNUSED(parent); }

    // Relocation.
    /// Moves the nodes to `index` of the receiver (indexes counted before they are taken out),
    /// one undo step that posts the relocation notifications both ways. Answers the new indexes.
    Ref<IndexSet> relocateNodes(const std::vector<Ref<RZNodeModel>>& nodes, std::uint32_t index);
    void pRelocateNode(RZNodeModel* node, std::uint32_t index);
    /// Undo's replay of the will (true) or did half of a relocation's notification pair.
    void relocationNotificationReplay(bool will, const std::vector<Ref<RZNodeModel>>& nodes);

    // Archive.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// A retired entry point: asserts and answers null (the domain model overrides it).
    virtual Ref<Object> readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);
    virtual void loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    virtual void loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    virtual void loadDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    /// The metadata written: the node's dictionary after its edit version is stored in it.
    virtual Ref<Dictionary> metadataForArchivingWithArchiver(KRAXMLArchiver& archiver);
    void pRemoveObsoleteMetadata();
    /// The element name of the node's class ("domain" for the domain model).
    QString pathRelativeToParentPrefix() const;
    /// "<prefix>-<GUID>".
    QString pathRelativeToParent() const;
    virtual bool isArchivedToSeparateFile() const { return false; }
    QString pathRelativeToBundle() const;
    /// Writes the node into a child document of the package being written by `parentArchiver`.
    /// Raises when the child document cannot be written, so that the save fails.
    void createXMLArchiverAndEncodeChild(RZNodeModel* node, KRAXMLArchiver& parentArchiver,
        KRAUIDNamespace* uidNamespace);
    /// An unarchiver, of the same class as the parent's, over the node's own file below the node
    /// path of the package the parent reads. Null when the file cannot be read.
    Ref<KRAXMLUnarchiver> createChildXMLUnarchiverFrom(KRAXMLUnarchiver& parentUnarchiver, const QString& nodePath,
        KRAVersion version);
    /// The child-document file name of the node under the node path.
    QString childDocumentFileName(const QString& nodePath) const;

    // Published paths.
    QString publishedSubpath();
    QString determineSubpath();
    void pSetSubpath(const QString& component);
    QString publishedPathComponentForNodeName(const QString& name) const;
    QString publishedURLComponentForNodeName(const QString& name) const;
    QString publishedURLComponent();
    QStringList publishedPathComponents();
    QString publishedPath();
    QString filenameFromPageTitle(const QString& title) const;
    QString quiverStylePathComponent();

    // Upgrades of documents of the first format generation.
    virtual void upgradeToHarrier();
    void upgradeToHarrierFrom1xTemplateForThemeSwitch();

    /// The kind of published component a node of this class gets: by default from the family
    /// accessors (document models none, exact pages a file, sites and collections a folder).
    enum class PathComponentKind { None, Page, Folder, Unknown };
    virtual PathComponentKind pathComponentKind() const;

protected:
    explicit RZNodeModel(const QString& name);
    /// For the unarchiver's factory: a node with no name, empty dictionaries and no GUID yet.
    RZNodeModel();
    ~RZNodeModel() override;

    QString pCalculateSubpath() const;
    QString pCandidateSubpathForNodeName(const QString& name) const;
    QString pDisambiguatePathComponent(const QString& component) const;
    void pUpgradeThemeTemplateMetadataToHarrier();
    void pUndoablePostWillRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes);
    void pUndoablePostDidRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes);

private:
    void postChildrenNotification(const QString& name, std::initializer_list<std::pair<QString,
        const std::vector<Ref<RZNodeModel>>*>> entries);
    QString publishedPathComponentWithoutStoring(const QString& name) const;

    QString mName;
    RZNodeModel* mParentNode = nullptr;
    Ref<MutableDictionary> mMetadata;
    Ref<MutableDictionary> mNonpersistentMetadata;
    bool mDidLateInitialization = false;
    Ref<Object> mThumbnailInfo;
    std::uint32_t mEditVersion = 0;
};
