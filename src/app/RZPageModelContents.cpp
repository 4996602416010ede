// The page model as the owner of its loaded contents: the drawable storage, the page info and the
// stylesheet they reach their document through.

#include "RZPageModel.h"

#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageStyle.h"

#include "KRDDrawableInfo.h"

#include "KRSStylesheet.h"

#include "Array.h"
#include "Notification.h"

RZPageModel::~RZPageModel()
{
    unloadContents();
}

void RZPageModel::loadContents(KRSStylesheet& stylesheet, RZPageStyle& pageStyle)
{
    unloadContents();
    mStylesheet = Ref<KRSStylesheet>::retain(&stylesheet);
    mDrawableStorage = RZDrawableStorage::initWithPageModel(this);
    mPageInfo = RZPageInfo::initWithStyle(pageStyle, mDrawableStorage.get());
    mPageInfo->setPageModel(this);
}

void RZPageModel::unloadContents()
{
    mLayoutEngine = nullptr;
    // The storage goes first: its drawables let go of it while the layers still hold them.
    mDrawableStorage = nullptr;
    if (mPageInfo)
        mPageInfo->setPageModel(nullptr);
    mPageInfo = nullptr;
    mStylesheet = nullptr;
}

RZPageStyle* RZPageModel::pageStyle() const
{
    return mPageInfo ? mPageInfo->pageStyle() : nullptr;
}

Object* RZPageModel::pageDocument() const
{
    return mStylesheet ? mStylesheet->document() : nullptr;
}

void RZPageModel::storageWillExtractDrawables(const Array& drawables)
{
    for (const Ref<Object>& object : drawables) {
        auto* drawable = objectCast<KRDDrawableInfo>(object.get());
        if (drawable && isTaggedDrawable(*drawable))
            drawable->setName(QString());
    }
}

void RZPageModel::drawableStorageContentsDidChangeNotification(Notification& notification)
{
    // What the page does about it (layout, publish state) belongs to the page's own work; the
    // notification of another page's storage is none of its business.
    if (notification.sender() != static_cast<Object*>(mDrawableStorage.get()))
        return;
    if (mLayoutEngine)
        mLayoutEngine->autoLayoutPageToFitRegions();
}

void RZPageModel::createLayoutEngine()
{
    if (!mPageInfo)
        return;
    mLayoutEngine = RZPageModelLayoutEngine::initWithPageModel(this, *mPageInfo);
    if (mLayoutEngine)
        mLayoutEngine->autoLayoutPageToFitRegions();
}

bool RZPageModel::regionAutolayoutEnabled() const
{
    return !mLayoutEngine || mLayoutEngine->regionAutolayoutEnabled();
}

void RZPageModel::disableRegionAutolayout()
{
    if (mLayoutEngine)
        mLayoutEngine->disableRegionAutolayout();
}

void RZPageModel::enableRegionAutolayout()
{
    if (mLayoutEngine)
        mLayoutEngine->enableRegionAutolayout();
}

bool RZPageModel::regionResizingEnabled() const
{
    return !mLayoutEngine || mLayoutEngine->regionResizingEnabled();
}

void RZPageModel::disableRegionResizing()
{
    if (mLayoutEngine)
        mLayoutEngine->disableRegionResizing();
}

void RZPageModel::enableRegionResizing()
{
    if (mLayoutEngine)
        mLayoutEngine->enableRegionResizing();
}
