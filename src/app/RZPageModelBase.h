#pragma once

#include "RZNodeModel.h"

#include <cstdint>
#include <memory>
#include <vector>

class KRDDrawableInfo;
class KRSStylesheet;
class KRUNoCopyDictionary;
class KRUPointerKeyDictionary;
class KRWPStorage;
class MutableArray;
class MutableDictionary;
class RZDrawableStorage;
class RZPageInfo;
class RZPageModelLayoutEngine;

/// Everything a page holds while it is loaded. The record exists only between a load and the
/// next unload, and is reached only through `RZPageModelBase::loadedData`, so touching any content
/// loads the page. Object fields are owned by the record, except the name-change marker.
struct RZPageModelLoadedData {
    /// The page's own stylesheet (text, drawable and page styles).
    Ref<KRSStylesheet> stylesheet;
    /// Holds the page style.
    Ref<RZPageInfo> pageInfo;
    /// The drawables and guides of the page.
    Ref<RZDrawableStorage> drawableStorage;
    /// None for a page read for the pasteboard.
    Ref<RZPageModelLayoutEngine> layoutEngine;
    /// Tag key ("generic-title-attributes" …, a `String`) to drawable.
    Ref<MutableDictionary> taggedDrawables;
    /// Drawable to tag key: the inverse of `taggedDrawables`.
    Ref<KRUPointerKeyDictionary> taggedDrawableKeys;
    /// Not owned: the shared null object while a rename runs, or the drawable whose pending edits
    /// are being committed; none otherwise.
    Object* nameChangeMarker = nullptr;
    /// Comments per subject.
    Ref<MutableDictionary> commentStore;
    /// 0 when comment-preview downloads start, 100 when they are done.
    float commentPreviewsProgress = 0;
    /// Theme-tag info to drawable.
    Ref<KRUNoCopyDictionary> themeTaggedDrawables;
    /// Drawable to theme-tag info: every theme-tagged drawable maps to its tag.
    Ref<KRUPointerKeyDictionary> themeTagsOfDrawables;
    /// Theme-tag names met while reading that the tag catalogue does not know (designer mode).
    Ref<MutableArray> missingTagNamesWhenUnarchived;
    /// Tag name to the drawable whose theme tag another drawable took over.
    Ref<MutableDictionary> drawablesWhoseThemeTagsWereStolen;
    /// Navigation-bar template data; holds "UseNavbarTemplateOverrideData" after a read.
    Ref<MutableDictionary> navigationBarTemplateData;
};

/// The part of a page that is always in memory around the part that is not: the node (name,
/// metadata, place in the tree, edit version) owns the loaded-data record and the bookkeeping
/// around it: loading on first use, operations deferred until the next load, load and unload
/// counts, and the edit-version tests that decide whether the page may be dropped from memory.
///
/// Reading, late initialization and the reaction to a reload are hooks that do nothing here; the
/// page model fills them. Main thread only.
class RZPageModelBase : public RZNodeModel {
    TV_OBJECT(RZPageModelBase)
public:
    /// Makes a new record with every field empty the current one and answers it, replacing a
    /// record still present.
    RZPageModelLoadedData* setupLoadedDataStruct();
    /// Frees the record itself (not what it refers to: the page model lets go of that first) and
    /// counts an unload.
    void freeLoadedDataStruct();
    /// The one way to the contents: reads them when the page is not loaded (with undo
    /// registration off, replaying the deferred operations, then late initialization) and marks
    /// the page as the most recently used. None when the page has nothing to read its contents
    /// from. An exception from a deferred operation or from late initialization reaches the
    /// caller, with undo registration back on and the load not counted.
    RZPageModelLoadedData* loadedData() const;
    /// The record without loading; reports an assertion when there is none. For unloading only.
    RZPageModelLoadedData* loadedDataForUnloading();
    bool isLoaded() const override { return mLoadedData != nullptr; }

    /// Performs the operation (a selector without arguments) on the page after its next load,
    /// once per call.
    void queueInvocation(Selector operation);
    /// Performs the queued operations in order and forgets them.
    void replayQueuedInvocations();
    bool hasQueuedInvocations() const { return mDeferredInvocations && !mDeferredInvocations->empty(); }

    /// Reads the contents now, from the node when one is given. Nothing here.
    virtual void loadDataNowWithNode(xmlNodePtr node);
    /// Told after every load but the first. Nothing here.
    virtual void didReload();
    /// Completes a loaded page inside its document; with `raiseOnErrors` the missing host and
    /// document are reported. Nothing here.
    virtual void pFinishLateInitializationAndRaiseOnErrors(bool raiseOnErrors);

    std::int32_t pNumLoads() const noexcept { return mNumLoads; }
    std::int32_t pNumUnloads() const noexcept { return mNumUnloads; }
    /// Counts contents read at creation as a load.
    void pIncrementLoadCountForInit() noexcept { ++mNumLoads; }

    // Edit-version bookkeeping: what was saved, what was read, and what must still be written.
    /// The edit version differs from the one last saved or read, or a change that is not on the
    /// undo stack must still be saved.
    bool isDirty() const;
    /// The page has changes since its contents were read (its edit version is above the one it
    /// was read with).
    bool isOnUndoStack() const;
    void resetInitialEditVersion() noexcept { mInitialEditVersion = 0; }
    void setNonUndoableChangeRequiresArchiving(bool required) noexcept { mNonUndoableChangeRequiresArchiving = required; }
    bool nonUndoableChangeRequiresArchiving() const noexcept { return mNonUndoableChangeRequiresArchiving; }
    /// The page left the document: should it come back, it counts as changed.
    void clearEditVersionOfLastSave() noexcept { mEditVersionOfLastSave = 0; }
    /// The page was written: its current edit version is the saved one.
    void resetLastSavedVersion();
    std::uint32_t editVersionOfLastSave() const noexcept { return mEditVersionOfLastSave; }
    std::uint32_t initialEditVersion() const noexcept { return mInitialEditVersion; }
    /// Reads the node's metadata, then takes the edit version as the saved and the read baseline,
    /// except for a page read from a template, for the pasteboard or from a document older than
    /// 72006121100, whose baselines are 0 (it counts as changed).
    void loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    // Tagged drawables by key (`taggedDrawableForKey` of the node), as the page's properties ask
    // for them. The page model binds them and answers their visibility from its page style.
    virtual bool taggedDrawableIsVisible(const QString& key) const = 0;
    virtual void setTaggedDrawableIsVisible(const QString& key, bool visible) = 0;
    /// The tagged drawable when it is visible, else none.
    virtual KRDDrawableInfo* visibleTaggedDrawableForKey(const QString& key) const;
    /// The text storage of the tagged drawable's text frame, or none.
    virtual KRWPStorage* taggedStorageForKey(const QString& key) const;

protected:
    explicit RZPageModelBase(const QString& name);
    RZPageModelBase();
    /// Frees a record still present; the page model has released its objects before.
    ~RZPageModelBase() override;

    /// The page just became the most recently used one; the page model queues it for later
    /// unloading.
    virtual void pageBecameMostRecentlyUsed() {}
    /// The record as it stands, for the page's own reading and unloading code.
    RZPageModelLoadedData* currentLoadedData() const noexcept { return mLoadedData.get(); }
    /// The page whose contents were asked for last; compared by identity only.
    static const RZPageModelBase* mostRecentlyTouchedPage() noexcept;

private:
    RZPageModelLoadedData* loadNow();

    std::unique_ptr<RZPageModelLoadedData> mLoadedData;
    std::unique_ptr<std::vector<Selector>> mDeferredInvocations;
    std::uint32_t mEditVersionOfLastSave = 0;
    std::uint32_t mInitialEditVersion = 0;
    bool mNonUndoableChangeRequiresArchiving = false;
    std::int32_t mNumLoads = 0;
    std::int32_t mNumUnloads = 0;
};
