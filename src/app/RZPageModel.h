#pragma once

#include "RZNodeModel.h"

class KRDDrawableInfo;
class Array;
class KRSStylesheet;
class Notification;
class RZDrawableStorage;
class RZPageInfo;
class RZPageModelLayoutEngine;
class RZPageStyle;
class UndoManager;

/// One page of a site: a leaf of the site tree. So far the page is its node's name, GUID and
/// metadata, written inside its container's element; its contents, their loading and its own
/// file in the package come with the page model's own work.
class RZPageModel : public RZNodeModel {
    TV_OBJECT(RZPageModel)
public:
    static Ref<RZPageModel> createWithName(const QString& name);

    bool isLeaf() const override { return true; }
    RZPageModel* asPageModel() override { return this; }

    /// The tagged-drawable key of a drawable of the page: its name, when that names a tagged
    /// drawable of a theme page; a null string otherwise.
    QString taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const;
    bool isTaggedDrawable(const KRDDrawableInfo& drawable) const { return !taggedDrawableKeyForDrawable(drawable).isNull(); }

    // The loaded contents: the drawable storage and the page info on the page style, in the
    // page's stylesheet. They exist from `loadContents` to `unloadContents`.
    /// Makes an empty storage and a page info on the style (which it holds), replacing any loaded
    /// before.
    void loadContents(KRSStylesheet& stylesheet, RZPageStyle& pageStyle);
    /// Drops the storage and the page info; their drawables leave with them.
    void unloadContents();
    bool hasLoadedContents() const noexcept { return mDrawableStorage != nullptr; }
    KRSStylesheet* stylesheet() const noexcept { return mStylesheet.get(); }
    RZDrawableStorage* drawableStorage() const noexcept { return mDrawableStorage.get(); }
    RZPageInfo* pageInfo() const noexcept { return mPageInfo.get(); }
    /// The page info's style; none while nothing is loaded.
    RZPageStyle* pageStyle() const;
    /// The stylesheet's document, or none while the page is in none.
    Object* pageDocument() const;
    /// Makes the layout engine of the loaded contents, once they are read, and lays the page out
    /// to fit its regions; later changes of the drawables lay it out again. Nothing without
    /// loaded contents.
    void createLayoutEngine();
    RZPageModelLayoutEngine* layoutEngine() const noexcept { return mLayoutEngine.get(); }
    // The region switches of the layout engine; without one autolayout and resizing count as on
    // and switching does nothing.
    bool regionAutolayoutEnabled() const;
    void disableRegionAutolayout();
    void enableRegionAutolayout();
    bool regionResizingEnabled() const;
    void disableRegionResizing();
    void enableRegionResizing();

    /// The storage is about to give up these drawables to a copy, cut or drag of the whole page:
    /// a tagged drawable among them loses its name, so that it is no longer tagged.
    virtual void storageWillExtractDrawables(const Array& drawables);
    /// The storage's contents changed; told before any observer of the notification. A
    /// notification of another storage is ignored.
    virtual void drawableStorageContentsDidChangeNotification(Notification& notification);

protected:
    explicit RZPageModel(const QString& name);
    RZPageModel();
    ~RZPageModel() override;

private:
    Ref<KRSStylesheet> mStylesheet;
    Ref<RZDrawableStorage> mDrawableStorage;
    Ref<RZPageInfo> mPageInfo;
    Ref<RZPageModelLayoutEngine> mLayoutEngine;
};
