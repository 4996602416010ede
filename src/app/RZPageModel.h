#pragma once

#include "RZPageModelBase.h"

#include "Geometry.h"
#include "NotificationToken.h"

#include <cstdint>

class KRDDrawableInfo;
class Array;
class KRSStylesheet;
class Notification;
class RZDomainModel;
class RZDrawableStorage;
class RZPageInfo;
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

    /// The tagged-drawable key of a drawable of the page: its name, when that names a tagged
    /// drawable of a theme page; a null string otherwise.
    QString taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const;
    bool isTaggedDrawable(const KRDDrawableInfo& drawable) const { return !taggedDrawableKeyForDrawable(drawable).isNull(); }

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

    /// The storage is about to give up these drawables to a copy, cut or drag of the whole page:
    /// a tagged drawable among them loses its name, so that it is no longer tagged.
    virtual void storageWillExtractDrawables(const Array& drawables);
    /// The storage's contents changed; told before any observer of the notification. A
    /// notification of another storage is ignored.
    virtual void drawableStorageContentsDidChangeNotification(Notification& notification);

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
    void pUpgradeSlideshowButtonIntoPhotoGrid();
};

/// Pages of documents at or above this version are stored in their own files.
inline constexpr KRAVersion RZPageModelSeparateFileVersion = 72006121100ULL;
extern const QString RZReadFailedException;              // "RZReadFailedException"
extern const QString RZMetadataAchivedToSeparateFileKey; // "MDAchivedToSeparateFile"
extern const QString RZMetadataHasPhotoGridKey;          // "MDHasPhotoGrid"
extern const QString RZUpgradeVersionKey;                // "RZUpgradeVersion"
