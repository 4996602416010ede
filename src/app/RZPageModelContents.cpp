// The page model as the owner of its loaded contents: the drawable storage, the page info and the
// stylesheet they reach their document through.

#include "RZPageModel.h"

#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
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
}
