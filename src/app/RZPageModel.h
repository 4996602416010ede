#pragma once

#include "RZPageModelBase.h"

#include "KRDDrawableInfo.h"

#include "Geometry.h"
#include "NotificationToken.h"

#include <QStringList>

#include <cstdint>

class Array;
class Class;
class Dictionary;
class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRDAffineGeometry;
class KRDMediaGridInfo;
class KREDataManager;
class KRUAddedToDocumentContext;
class KRWPStorage;
class MutableArray;
class MutableDictionary;
class MutableSet;
class RZPageTaggedDrawableAttributes;
class RZWidgetInfo;
class Set;
class KRSStylesheet;
class Notification;
class RZDomainModel;
class RZDrawableStorage;
class RZPageInfo;
class RZPageControllerInterface;
class RZPageModelLayoutEngine;
class RZPageStyle;
class UndoManager;

/// One page of a site: a leaf of the site tree whose contents (stylesheet, page info with its page
/// style, drawable storage, layout engine, tagged drawables, comments) live in the loaded-data
/// record of `RZPageModelBase` and come and go with loading and unloading.
///
/// A page read from the document keeps the reader that created it for its whole life, so that its
/// contents can be read from its own file later; a page whose contents are stored in its own file
/// may be dropped from memory again. The class keeps the pages recently used in one unload queue
/// and unloads the least recently used beyond the user default "MaxLoadedPages" (5 when unset or
/// 0, no limit when negative). A page with edits since it was read, a page outside a site and the
/// page shown in the editor are never unloaded. Main thread only.
class RZPageModel : public RZPageModelBase {
    TV_OBJECT(RZPageModel)
public:
    /// A new, loaded page: an empty stylesheet holding the default page style, an unnamed page
    /// style derived from it, a page info on that style, a drawable storage, empty tag maps and a
    /// layout engine that has laid the page out. It shows in the site navigator and has 0 loads.
    static Ref<RZPageModel> createWithName(const QString& name);
    /// An empty page with nothing loaded, for the archive reader to fill.
    static Ref<RZPageModel> createForReading();

    bool isLeaf() const override { return true; }
    RZPageModel* asPageModel() override { return this; }
    RZNodeModel* primaryPageModel() const override { return const_cast<RZPageModel*>(this); }
    /// Every page of the current format is written to its own XML file.
    bool isArchivedToSeparateFile() const override { return true; }
    /// The metadata "MDAchivedToSeparateFile": the page's contents are in its own file.
    bool wasArchivedToSeparateFile() const;


    // Content accessors. Each goes through `loadedData`, so each loads the page and marks it as
    // the most recently used; each answers none when the page has nothing to load.
    KRSStylesheet* stylesheet() const;
    RZDrawableStorage* drawableStorage() const;
    RZPageInfo* pageInfo() const;
    RZPageModelLayoutEngine* layoutEngine() const;
    /// The page info's style.
    RZPageStyle* pageStyle() const;
    /// Replaces the layout engine when it is another one.
    void setLayoutEngine(Ref<RZPageModelLayoutEngine> engine);
    /// The undo manager of the stylesheet's host (the document model), or none.
    UndoManager* undoManager() const;
    /// The stylesheet's document, or none while the page is in none.
    Object* pageDocument() const;
    /// Whether the page has loaded contents; does not load it.
    bool hasLoadedContents() const noexcept { return isLoaded(); }

    /// Puts a fresh record in place of the loaded one: an empty storage and a page info on the
    /// style (which it holds) in the given stylesheet, with empty tag maps and no layout engine.
    void loadContents(KRSStylesheet& stylesheet, RZPageStyle& pageStyle);
    /// Drops the loaded contents, whether or not the page could be unloaded; their drawables
    /// leave with them.
    void unloadContents();
    /// Makes the layout engine of the loaded contents and lays the page out to fit its regions;
    /// later changes of the drawables lay it out again. Nothing without loaded contents.
    void createLayoutEngine();
    // The region switches of the layout engine; without one autolayout and resizing count as on
    // and switching does nothing.
    bool regionAutolayoutEnabled() const;
    void disableRegionAutolayout();
    void enableRegionAutolayout();
    bool regionResizingEnabled() const;
    void disableRegionResizing();
    void enableRegionResizing();
    /// The layout engine's regions; an empty list without one.
    Ref<Array> allLayoutRegionContainers() const;

    // Tagged drawables: the fixed cast of a template page (body, title, header, badges, photo
    // grid, ...), each bound to its tagged-drawable key. They exist in the model while the page
    // is loaded, shown or not; a hidden one is simply not in the drawable storage. Every
    // operation loads the page when needed.

    /// The keys a page of no particular type carries (18 keys).
    static const QStringList& defaultTaggedDrawableKeys();
    /// The keys of this page's type, else the class-wide ones.
    const QStringList& defaultTaggedDrawableKeysForThisPageType();
    /// Makes and binds the key's default drawable with the data manager of the page's document;
    /// none for a key without a default drawable.
    KRDDrawableInfo* createAndInsertDefaultTaggedDrawableForKey(const QString& key);
    /// Makes and binds the key's default drawable: an earlier drawable of the key leaves the
    /// maps only (the caller takes it out of the storage where needed); the page style gets the
    /// key's default attributes when it has none. The drawable is not put into the storage: its
    /// visibility attribute decides that. A missing data manager is reported and work goes on.
    KRDDrawableInfo* pCreateAndInsertDefaultTaggedDrawableForKey(const QString& key, KREDataManager* dataManager);
    /// A new drawable of the key's default kind, placed as a new one of the key is; none for a
    /// key without one. With no data manager, the document's.
    Ref<KRDDrawableInfo> pAllocateDefaultTaggedDrawableForKey(const QString& key, KREDataManager* dataManager);
    /// Makes, without undo, the default drawable of every key of the page's type it lacks.
    void pCreateMissingDefaultTaggedDrawables();
    /// Unbinds the key's drawable; the storage and the page style are left alone.
    void pRemoveTaggedDrawableForKey(const QString& key);
    /// Unbinds a hidden comments widget or blog summary that the page's type does not carry.
    void pNoteAndPossiblyRemoveUnneededTaggedDrawables();
    /// The key-to-drawable map itself; none when the page cannot load.
    MutableDictionary* taggedDrawables();
    KRDDrawableInfo* taggedDrawableForKey(const QString& key) const override;
    /// The drawable's key, or a null string when it is not a tagged drawable of this page.
    QString taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const;
    bool isTaggedDrawable(const KRDDrawableInfo& drawable) const { return !taggedDrawableKeyForDrawable(drawable).isNull(); }
    /// The plain text of the key's drawable; a null string when it has no text.
    QString flattenedStringForTaggedDrawable(const QString& key) const;
    /// No for a key without a drawable; else its visibility as the page style resolves it.
    bool taggedDrawableIsVisible(const QString& key) const override;
    void setTaggedDrawableIsVisible(const QString& key, bool visible) override;
    /// Raises the edit version when the key's drawable is visible, so the next publish rewrites
    /// the page.
    void incrementPublishContainingTaggedDrawableVisible(const QString& key);
    /// Whether the user may delete the drawable: any untagged one; the decorations anywhere; the
    /// body, title and date except on a blog entry or blog main page; never the rest.
    bool canDeleteTaggedDrawable(const KRDDrawableInfo& drawable);
    /// The tool tip of the drawable's role, or a null string.
    QString toolTipForTaggedDrawable(const KRDDrawableInfo& drawable);
    /// The graphic style type of the drawable's role, or -1.
    std::int32_t taggedDrawableGraphicStyleType(const KRDDrawableInfo& drawable);
    /// Reports a page that has no tagged drawables at all.
    void checkDebugMissingTaggedDrawables();

    // The tagged drawables' attributes in the page style.
    /// With `requireOverrideValue`, only a value set on this page's own style; else the value
    /// resolved through its parents. A key without a drawable is reported first.
    Ref<RZPageTaggedDrawableAttributes> pGetTaggedDrawableStyleAttributesForKey(const QString& key,
                                                                                 bool requireOverrideValue) const;
    /// Writes the attributes as an override of the page style, unless it resolves to them
    /// already; an override equal to what the style inherits is removed again.
    void pSetTaggedDrawableStyleAttributes(const RZPageTaggedDrawableAttributes* attributes, const QString& key);
    void pSetTaggedDrawableGeometryStyleAttribute(const KRDAffineGeometry* geometry, const QString& key);
    /// Also tells the containers above the page, unless the page is handling a drawable's change
    /// or has not finished late initialization.
    void pSetTaggedDrawableIsVisibleAttribute(bool visible, const QString& key);
    void pSetTaggedDrawablePageRegionTagAttribute(std::int32_t tag, const QString& key);
    /// The tagged drawables whose key has no value on this page's own style.
    Ref<MutableSet> pTaggedDrawablesWithoutGeometryOverrides();
    /// Takes the drawable out of the storage when it is in this page's storage.
    void pRemoveDrawable(KRDDrawableInfo* drawable);
    /// Puts the drawable on the layer when it is not in this page's storage.
    void pAddDrawable(KRDDrawableInfo* drawable, std::uint32_t layerIndex, KRUAddedToDocumentContext* context);
    /// Writes to the page style are not recorded for undo while updates from the style are
    /// switched off or the undo manager is undoing or redoing; these bracket such a write.
    void pWillConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
    void pDidConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
    /// Whether the bracket above turns registration off: the two ends ask the same question, so
    /// they stay balanced as long as nothing between them switches updates or starts an undo.
    bool pShouldNotRecordPageStyleWrites() const;
    /// Tells every ancestor that is an `RZPageModelContainer` that the drawable changed.
    void pHandlePropagateTaggedDrawable(KRDDrawableInfo& drawable, const Set& properties);

    // The navigation bar's template data and the photo grids.
    /// Gives the widget the data's style sheet, instance assets and program assets; answers the
    /// data's geometry ("geometry"), or none.
    Ref<KRDAffineGeometry> applyToNavbar(RZWidgetInfo& navbar, const Dictionary& configurationData);
    /// The template data waiting for the next default navigation bar, or none.
    MutableDictionary* navigationBarTemplateData();
    /// The photo grid a paste acts on: the one selected, else the visible photo grid, else the
    /// first of the page.
    KRDMediaGridInfo* mediaGridForPasteTarget();
    /// The same for the photo inspector, except that of several grids none is taken.
    KRDMediaGridInfo* mediaGridForInspectorTarget();
    /// Mode 1 for a paste, 0 for the inspector.
    KRDMediaGridInfo* pFindMediaGridUsingMode(int mode);
    /// The first object of the class in the objects; without `allowingMultipleInstances`, none
    /// when a second one follows.
    static Object* pFindObjectOfClass(const Class& cls, const Array& objects, bool allowingMultipleInstances);

    // The tagged drawables in the page's own file. The page archive calls these with the page's
    // element: the writers add their element there (nothing when there is nothing to write), the
    // readers take the element they write and fill the loaded record.
    /// "tagged-drawables": one "tagged-drawable" per tagged drawable written, with its key as
    /// "type-key". With a subset, only drawables of the subset.
    void pEncodeTaggedDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode, const Set* drawableSubset);
    /// "tagged-drawables2": one "tagged-drawable2" per theme-tagged drawable, "type-key" its tag.
    void pEncodeThemeTaggedDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode, const Set* drawableSubset);
    /// "stolen-theme-tag-drawables": the stolen-tag drawables of this page.
    void pEncodeStolenThemeTagDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode, const Set* drawableSubset);
    /// Reads a "tagged-drawables" element; a child without key or drawable is logged and skipped.
    void pReadTaggedDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr taggedDrawablesNode, KRAVersion version);
    /// Reads a "tagged-drawables2" element against the page's theme-tag set.
    void pReadThemeTaggedDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr themeTaggedDrawablesNode);
    /// Reads a "stolen-theme-tag-drawables" element.
    void pReadStolenThemeTagDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr stolenNode);

    // Theme tags: an open-ended binding of drawables to the names of the page's theme-tag set,
    // by which a theme switch pairs the drawables of two template pages. An ordinary tagged
    // drawable answers to its key as if it were its tag.
    /// The stored set name; reported when missing.
    QString themeTagSetName() const;
    /// Stores the name and forgets every binding: tag infos belong to one set.
    void setThemeTagSetName(const QString& name);
    /// The stored set name; reported when missing unless `mayBeMissing`.
    QString pThemeTagSetNameDuringUnarchiving(bool mayBeMissing) const;
    /// The drawable bound to the tag, else the tagged drawable whose key is the name.
    KRDDrawableInfo* drawableForThemeTag(const QString& tagName);
    /// The drawable's tag name, else its tagged-drawable key; a null string for none.
    QString themeTagForDrawable(const KRDDrawableInfo* drawable);
    /// Binds (or, with none, unbinds) the tag, with undo; posts
    /// `RZPageModelThemeTaggedDrawablesChangedNotification` when the binding changed.
    void setDrawableForThemeTag(KRDDrawableInfo* drawable, const QString& tagName);
    /// Drawables that left the storage lose their theme tags, and so do the drawables in their
    /// text; ordinary tagged drawables keep their keys (they are only hidden).
    void pUnbindThemeTagsOfRemovedDrawables(const Array& removed);
    /// The drawables bound to theme tags.
    Ref<MutableArray> themeTaggedNotOrdinaryTaggedDrawables();
    /// Those followed by the ordinary tagged drawables.
    Ref<MutableArray> themeTaggedDrawables();
    /// Every drawable of the storage, and every drawable inline in them, that has neither a tag
    /// nor a key.
    Ref<MutableArray> untaggedDrawables();
    /// The tag names of the page's file its tag set does not know (designer mode only), or none.
    MutableArray* missingTagNamesWhenUnarchived();
    /// Tag name to drawable: drawables whose tags others took over in a theme switch.
    MutableDictionary* drawablesWhoseThemeTagsWereStolen();
    void setDrawablesWhoseThemeTagsWereStolen(Ref<MutableDictionary> drawables);

    /// The storage is about to give up these drawables to a copy, cut or drag of the whole page:
    /// a tagged drawable among them loses its name, so that it is no longer tagged.
    virtual void storageWillExtractDrawables(const Array& drawables);
    /// The storage's contents changed; told before any observer of the notification. A
    /// notification of another storage is ignored.
    virtual void drawableStorageContentsDidChangeNotification(Notification& notification);

    /// A deep copy, written to a private pasteboard and read back: a new page read for the
    /// pasteboard, with its own identifier, no comments and no hit counter.
    Ref<RZPageModel> copyWithZone() const;
    /// Gives a copy its own identity after it was read from the source page's archive: a layout
    /// engine, a new identifier, the source's page size, no comments or hit counter, and the
    /// source's choice of navigation-bar template data.
    void repairAfterDuplicationFromOriginalPageModel(const RZPageModel& source);

    // Document membership. When loaded, the drawable storage hears each message first; the first
    // arrival in a document completes late initialization, and leaving one forgets the saved
    // version.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    /// Detaches the stylesheet from its host before the document model goes.
    void documentModelWillDealloc();

    // Names and titles.
    /// "<site>/<page>" and the like, for logs.
    QString fullyQualifiedName() const;
    /// The page has an enclosing blog of that template theme.
    bool pIsBlogThemeNamed(const QString& themeName) const;
    /// Renames the page; the main page of a collection renames the collection too. A rename that
    /// the collection passes back to its main page is a plain node rename.
    using RZPageModelBase::setName;
    void setName(const QString& name, UndoManager* undoManager) override;
    /// The title text with its line and paragraph breaks made single spaces; null without one.
    QString potentialNameFromTitleDrawable() const;
    /// Takes the title text as the name, without undo.
    void setNameFromTitleDrawable();
    /// The header's text, else the title's, else the page's name.
    QString publishedTitle() const;

    // Navigation-bar data and publishing.
    /// Merges the data into the navigation-bar template data; entries already there win.
    void addTemplateDataForNavbar(const Dictionary& data);
    Dictionary* navigationBarTemplateData() const;
    /// Sets "path-to-root", "current-page-GUID" and "isCollectionPage" in the preferences of the
    /// navigation-bar widget for the page's published path (site folder first, then the file).
    void applyNavbarPublishProperties(const QStringList& pathComponents);

    // Switches shown as tagged drawables.
    bool hasHitCounter() const;
    void setHasHitCounter(bool on);
    Point hitCounterLocation() const;
    bool hasRSS() const;
    void setHasRSS(bool on);
    Point rssLocation() const;
    bool hasSlideshow() const;
    void setHasSlideshow(bool on);
    Point slideshowLocation() const;

    // Measures kept in the page style, without undo.
    float pageContentWidthInPixels() const;
    void setPageContentWidthInPixels(float width);
    float pageContentMinHeightInPixels() const;
    void setPageContentMinHeightInPixels(float height);
    float headerHeightInPixels() const;
    void setHeaderHeightInPixels(float height);
    float footerHeightInPixels() const;
    void setFooterHeightInPixels(float height);
    bool isDark() const;
    void setIsDark(bool dark);

    // Page kinds, told by the template file name.
    bool isAboutMePage() const;
    bool isMoviePage() const;
    bool isPhotoPage() const;
    bool isAlbumsPage() const;
    bool isWelcomePage() const;
    bool isBlankPage() const;
    /// From the metadata while unloaded, so that asking does not load the page.
    bool hasPhotoGrid() const;
    /// "BlogEntry", "BlogMain", "BlogArchive", "Photo", "AboutMe", "Movie", "Welcome", "Albums",
    /// "Blank" or "Generic"; worked out once and kept for the run.
    QString pPageType() const;
    /// "<theme>/<template file without extension>/<page type>", kept for the run.
    QString pThemePageType() const;

    // Podcast episode properties, in the node's metadata.
    QString sourceIdentifier() const;
    void setSourceIdentifier(const QString& identifier);
    QString episodeAuthor() const;
    void setEpisodeAuthor(const QString& author);
    void setEpisodeAuthor(const QString& author, UndoManager* undoManager);
    bool blockEpisode() const;
    void setBlockEpisode(bool block);
    void setBlockEpisode(bool block, UndoManager* undoManager);
    /// 0 clean, 1 explicit, 2 not specified (also when absent; larger stored values read as 2).
    std::int32_t episodeParentalAdvisory() const;
    void setEpisodeParentalAdvisory(std::int32_t advisory);
    void setEpisodeParentalAdvisory(std::int32_t advisory, UndoManager* undoManager);
    Ref<Object> episodeImage() const;
    void setEpisodeImage(Ref<Object> image, UndoManager* undoManager);
    /// Whole seconds of the page's movie; 0 without one.
    std::uint32_t episodeDuration() const;

    // Reading. The reader, its node path and the version are kept so that the contents can be
    // read later from the page's own file.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the contents through the kept reader (from the node when given, else from the page's
    /// own file), then tells the drawable storage that it joined the reader's document.
    void loadDataNowWithNode(xmlNodePtr node) override;
    /// Tells each tagged drawable that answers "didReload".
    void didReload() override;
    KRAXMLUnarchiver* unarchiver() const noexcept { return mUnarchiver.get(); }
    KRAVersion version() const noexcept { return mVersion; }
    const QString& nodePath() const noexcept { return mNodePath; }

    // Unloading.
    bool pIsSiteModelNil() const;
    /// Mode 0 when queuing, 1 when purging: loaded, no edits since it was read, inside a site,
    /// (in mode 1) not shown in the editor, and stored in its own file.
    bool pIsPageUnloadableUsingMode(std::int32_t mode) const;
    /// Whether this page is the one the document's page editor shows.
    bool isPageControllersModel() const;
    bool unloadPageIfPossible();
    /// Empties the record and frees it; late initialization runs again after the next load.
    void pUnloadData();

    /// The pages recently used, least recently used first; it holds them.
    static const std::vector<Ref<RZPageModel>>& unloadQueue();
    /// "MaxLoadedPages" as read on the first call: -1 for no limit, 5 for unset or 0.
    static std::int32_t maxUnloadablePages();
    static void queuePageForLaterUnloading(RZPageModel* page);
    static void purgeQueueOfExcessUnloadablePages();
    static bool isPurgePending();
    static void removeAllPagesFromQueueWithoutUnloading();
    /// Every page of the domain model of the frontmost page takes its edit version as saved and
    /// is queued.
    static void resetModificationCountsAfterUpgrade();
    static void resetModificationCountsAfterUpgrade(RZDomainModel* domainModel);
    static std::int32_t errorReportingMode();
    static void setErrorReportingMode(std::int32_t mode);
    /// Forgets the cached limit, so the next question reads "MaxLoadedPages" again. Tests only.
    static void forgetMaxUnloadablePagesForTesting();

    // The page's one-bit flags.
    bool isLocked() const { return flag(PMFlag::IsLocked); }
    /// No undo and no notification.
    void setIsLocked(bool locked) { setFlag(PMFlag::IsLocked, locked); }
    bool isUnarchiving() const { return flag(PMFlag::IsUnarchiving); }
    void setIsUnarchiving(bool value) { setFlag(PMFlag::IsUnarchiving, value); }
    bool wasUnarchivedFromPasteboard() const { return flag(PMFlag::WasUnarchivedFromPasteboard); }
    void setWasUnarchivedFromPasteboard(bool value) { setFlag(PMFlag::WasUnarchivedFromPasteboard, value); }
    bool isHandlingDrawablePropertiesChanged() const { return flag(PMFlag::IsHandlingDrawablePropertiesChanged); }
    void setIsHandlingDrawablePropertiesChanged(bool value) { setFlag(PMFlag::IsHandlingDrawablePropertiesChanged, value); }
    bool isUpdatingContentsAndLayoutFromPageStyle() const { return flag(PMFlag::IsUpdatingContentsAndLayoutFromPageStyle); }
    void setIsUpdatingContentsAndLayoutFromPageStyle(bool value)
    {
        setFlag(PMFlag::IsUpdatingContentsAndLayoutFromPageStyle, value);
    }
    bool isPushingTaggedDrawableAttributesToPageStyle() const
    {
        return flag(PMFlag::IsPushingTaggedDrawableAttributesToPageStyle);
    }
    void setIsPushingTaggedDrawableAttributesToPageStyle(bool value)
    {
        setFlag(PMFlag::IsPushingTaggedDrawableAttributesToPageStyle, value);
    }
    bool isUpdatingContentsAndLayoutFromPageStyleDisabled() const
    {
        return flag(PMFlag::IsUpdatingContentsAndLayoutFromPageStyleDisabled);
    }
    void setIsUpdatingContentsAndLayoutFromPageStyleDisabled(bool value)
    {
        setFlag(PMFlag::IsUpdatingContentsAndLayoutFromPageStyleDisabled, value);
    }
    bool isDownloadingCommentPreviews() const override { return flag(PMFlag::IsDownloadingCommentPreviews); }
    void setIsDownloadingCommentPreviews(bool value) { setFlag(PMFlag::IsDownloadingCommentPreviews, value); }
    bool v1NavigationBarWasVisible() const { return flag(PMFlag::V1NavigationBarWasVisible); }
    void setV1NavigationBarWasVisible(bool value) { setFlag(PMFlag::V1NavigationBarWasVisible, value); }

    // The page archive. In the current format the container's element holds the page's node and
    // the page's own file its contents; for the pasteboard, a template or an older document the
    // contents are inline in the node's element.
    /// The entry point of every archiver; the archiver must be a bundle archiver.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// The index entry and, when the page is loaded and changed, its own file. An unloaded or
    /// unchanged page keeps the file it has; so does a page whose read from its own file failed,
    /// until the user changes it.
    void encodeInCurrentFormatWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version);
    /// The contents written into the node; with a subset, only those drawables.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, const Set* drawableSubset, bool includingGuides);
    /// Reads the contents into a fresh record, inline from the node or from the page's own file.
    /// A read that fails keeps what was read, completes the page so that it stays usable and
    /// announces the failure with the reader's errors ("KRDocumentOpenErrorsNotification").
    void loadDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the page style the default page style's values of the properties it lacks; those of
    /// `expectedMissingProperties` without a log entry.
    void pDebugCheckAndUpgradePageStyle(RZPageStyle& pageStyle, const Set* expectedMissingProperties);
    /// Whether the last read from the page's own file failed and the page has not changed since:
    /// the file is then not written over.
    bool pReadFailureProtectsOwnFile() const;

    // Late initialization and the upgrades of older pages.
    /// Completes a loaded page inside its document; with `raiseOnErrors` a stylesheet without
    /// host and a page without document are reported.
    void pFinishLateInitializationAndRaiseOnErrors(bool raiseOnErrors) override;
    /// Whether the page is inside a document model that has a document.
    bool pAllNodeConnectionsComplete() const;
    /// Hosts the stylesheet by the nearest ancestor that hosts stylesheets.
    void pFindStylesheetHost();
    /// The style upgrade of a page read from a document older than 72006121100: the page's
    /// styles take what the theme's template page gives them. Nothing without that page.
    void pUpgradeStylesFromDefaultThemePage();
    /// The page the page's theme template gives for this kind of page: read from the installed
    /// theme's template package (once per package), or none when the theme or the template is not
    /// installed.
    Ref<RZPageModel> pDefaultThemePage() const;
    /// Sets the widgets' preferences that "WidgetOverride.plist" of the program's resources gives
    /// for the page's theme page type, once per page and override "Version". Not in a theme.
    void pApplyWidgetPreferencesOverrides();
    /// The overrides, read on first use (empty when the file cannot be read).
    static Dictionary& pWidgetPreferencesOverrides();
    /// Replaces the overrides for the rest of the process; none reads the file again.
    static void pSetWidgetPreferencesOverrides(Ref<Dictionary> overrides);
    /// Tags removed from the page's tag set lose their drawables here too.
    void pThemeTagsWereRemoved(Notification& notification);

protected:
    explicit RZPageModel(const QString& name);
    RZPageModel();
    ~RZPageModel() override;

    void pageBecameMostRecentlyUsed() override;

private:
    /// The bits of `mPMFlags`, in the order they are kept.
    enum class PMFlag : std::uint32_t {
        IsLocked = 1u << 0,
        IsUnarchiving = 1u << 1,
        WasUnarchivedFromPasteboard = 1u << 2,
        IsHandlingDrawablePropertiesChanged = 1u << 3,
        IsUpdatingContentsAndLayoutFromPageStyle = 1u << 4,
        IsPushingTaggedDrawableAttributesToPageStyle = 1u << 5,
        IsObservingTaggedDrawables = 1u << 6,
        IsUpdatingContentsAndLayoutFromPageStyleDisabled = 1u << 7,
        IsDownloadingCommentPreviews = 1u << 8,
        NeedsCommentsBlogEntryTemplateSetup = 1u << 9,
        V1NavigationBarWasVisible = 1u << 10,
    };
    bool flag(PMFlag bit) const noexcept { return (mPMFlags & std::uint32_t(bit)) != 0; }
    void setFlag(PMFlag bit, bool on) noexcept
    {
        mPMFlags = on ? (mPMFlags | std::uint32_t(bit)) : (mPMFlags & ~std::uint32_t(bit));
    }
    /// The page editor of the page's document, or none.
    RZPageControllerInterface* pDocumentPageController() const;
    /// Replaces the record with a fresh one whose tag maps are made and empty.
    RZPageModelLoadedData* pSetUpRecordWithEmptyTagMaps();
    /// Fills a fresh record for a page made new.
    void setUpNewContents();

    std::uint32_t mPMFlags = 0;
    Ref<KRAXMLUnarchiver> mUnarchiver;
    KRAVersion mVersion = 0;
    QString mNodePath;
    /// The last read from the page's own file failed, leaving the edit version below.
    bool mReadFailedFromOwnFile = false;
    std::uint32_t mEditVersionAfterFailedRead = 0;
    NotificationToken mThemeTagsRemovedToken;

    void pFinishReadingWithXMLUnarchiver(KRAXMLUnarchiver& reader, xmlNodePtr node, KRAVersion version);
    /// Writes one element (`elementName`) of a tag list: the key as its "type-key" and the
    /// drawable inside it.
    static void pEncodeTaggedDrawableElement(KRAXMLArchiver& archiver, xmlNodePtr parent, const QString& elementName,
                                             const QString& key, KRDDrawableInfo& drawable);
    void pUpgradeSlideshowButtonIntoPhotoGrid();
};

/// Pages of documents at or above this version are stored in their own files.
inline constexpr KRAVersion RZPageModelSeparateFileVersion = 72006121100ULL;
extern const QString RZMetadataAchivedToSeparateFileKey; // "MDAchivedToSeparateFile"
extern const QString RZMetadataHasPhotoGridKey;          // "MDHasPhotoGrid"
extern const QString RZUpgradeVersionKey;                // "RZUpgradeVersion"
/// Posted with the page as object when a theme tag of the page is bound or unbound.
extern const QString RZPageModelThemeTaggedDrawablesChangedNotification; // "RZPageModelThemeTaggedDrawablesChangedNotification"
