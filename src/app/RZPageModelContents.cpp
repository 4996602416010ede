// The page model's content accessors: each reaches the loaded-data record through `loadedData`,
// so asking for any content loads the page and marks it as the most recently used.

#include "RZPageModel.h"

#include "RZDocumentModel.h"
#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageStyle.h"

#include "KRDDrawableInfo.h"

#include "KRSStylesheet.h"


#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "Set.h"
#include "UndoManager.h"

void RZPageModel::loadContents(KRSStylesheet& stylesheet, RZPageStyle& pageStyle)
{
    unloadContents();
    RZPageModelLoadedData* data = pSetUpRecordWithEmptyTagMaps();
    data->stylesheet = Ref<KRSStylesheet>::retain(&stylesheet);
    data->drawableStorage = RZDrawableStorage::initWithPageModel(this);
    data->pageInfo = RZPageInfo::initWithStyle(pageStyle, data->drawableStorage.get());
    data->pageInfo->setPageModel(this);
    pageStyle.addObserver(this);
}

void RZPageModel::unloadContents()
{
    pUnloadData();
}

KRSStylesheet* RZPageModel::stylesheet() const
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->stylesheet.get() : nullptr;
}

RZDrawableStorage* RZPageModel::drawableStorage() const
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->drawableStorage.get() : nullptr;
}

RZPageInfo* RZPageModel::pageInfo() const
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->pageInfo.get() : nullptr;
}

RZPageModelLayoutEngine* RZPageModel::layoutEngine() const
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->layoutEngine.get() : nullptr;
}

RZPageStyle* RZPageModel::pageStyle() const
{
    RZPageInfo* info = pageInfo();
    return info ? info->pageStyle() : nullptr;
}

void RZPageModel::setLayoutEngine(Ref<RZPageModelLayoutEngine> engine)
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || data->layoutEngine == engine)
        return;
    data->layoutEngine = std::move(engine);
}

UndoManager* RZPageModel::undoManager() const
{
    KRSStylesheet* sheet = stylesheet();
    auto* host = sheet ? dynamic_cast<RZDocumentModel*>(sheet->host()) : nullptr;
    return host ? host->undoManager() : nullptr;
}

Object* RZPageModel::pageDocument() const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet ? sheet->document() : nullptr;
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
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || notification.sender() != static_cast<Object*>(data->drawableStorage.get()))
        return;
    if (const Dictionary* info = notification.userInfo()) {
        if (const auto removed = info->objectForKeyAs<Array>(RZDrawableStorageContentsDidChangeRemovedDrawablesKey))
            pUnbindThemeTagsOfRemovedDrawables(*removed);
    }
    if (data->layoutEngine)
        data->layoutEngine->autoLayoutPageToFitRegions();
}

void RZPageModel::createLayoutEngine()
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->pageInfo)
        return;
    data->layoutEngine = RZPageModelLayoutEngine::initWithPageModel(this, *data->pageInfo);
    if (data->layoutEngine)
        data->layoutEngine->autoLayoutPageToFitRegions();
}

bool RZPageModel::regionAutolayoutEnabled() const
{
    RZPageModelLayoutEngine* engine = layoutEngine();
    return !engine || engine->regionAutolayoutEnabled();
}

void RZPageModel::disableRegionAutolayout()
{
    if (RZPageModelLayoutEngine* engine = layoutEngine())
        engine->disableRegionAutolayout();
}

void RZPageModel::enableRegionAutolayout()
{
    if (RZPageModelLayoutEngine* engine = layoutEngine())
        engine->enableRegionAutolayout();
}

bool RZPageModel::regionResizingEnabled() const
{
    RZPageModelLayoutEngine* engine = layoutEngine();
    return !engine || engine->regionResizingEnabled();
}

void RZPageModel::disableRegionResizing()
{
    if (RZPageModelLayoutEngine* engine = layoutEngine())
        engine->disableRegionResizing();
}

void RZPageModel::enableRegionResizing()
{
    if (RZPageModelLayoutEngine* engine = layoutEngine())
        engine->enableRegionResizing();
}

Ref<Array> RZPageModel::allLayoutRegionContainers() const
{
    RZPageModelLayoutEngine* engine = layoutEngine();
    if (!engine)
        return Array::make();
    const Ref<Set> regions = engine->layoutRegions();
    return regions ? regions->allObjects() : Array::make();
}
