#include "RZPageLayoutTestSupport.h"

#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"

#include "KRDAffineGeometry.h"

#include "KRUPointerKeyDictionary.h"

#include "MutableDictionary.h"
#include "String.h"

#include <gtest/gtest.h>

TV_DEFINE_CLASS(RZPageTestDrawable, KRDDrawableInfo)

Ref<RZPageTestDrawable> RZPageTestDrawable::make(const Rect& rect, const QString& name)
{
    Ref<RZPageTestDrawable> drawable = Ref<RZPageTestDrawable>::adopt(new RZPageTestDrawable);
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    geometry->setSizesLocked(false);
    geometry->setNaturalSize(rect.size);
    geometry->setSize(rect.size);
    geometry->setPosition(rect.origin);
    drawable->initWithGeometry(geometry.get(), nullptr);
    if (!name.isNull())
        drawable->setName(name);
    return drawable;
}

namespace pagelayouttest {

RZPageRegionLayerInfo& Page::layer(const QString& layerType) const
{
    RZPageRegionLayerInfo* found = engine->layerInfoForIdentifier(layerType);
    EXPECT_NE(found, nullptr) << layerType.toStdString();
    return *found;
}

RZPageRegionDrawablesContainer& Page::region(const QString& layerType) const
{
    return *layer(layerType).pageRegionDrawablesContainer();
}

Ref<RZPageTestDrawable> Page::makeTagged(const Rect& rect, const QString& key) const
{
    Ref<RZPageTestDrawable> drawable = RZPageTestDrawable::make(rect, key);
    bindTaggedDrawable(*model, key, *drawable);
    return drawable;
}

void bindTaggedDrawable(RZPageModel& page, const QString& key, KRDDrawableInfo& drawable)
{
    RZPageModelLoadedData* data = page.loadedData();
    ASSERT_TRUE(data && data->taggedDrawables && data->taggedDrawableKeys);
    if (const Ref<Object> old = data->taggedDrawables->objectForKey(key))
        data->taggedDrawableKeys->removeObjectForKey(old.get());
    data->taggedDrawables->setObject(Ref<KRDDrawableInfo>::retain(&drawable), key);
    data->taggedDrawableKeys->setObject(str(key), Ref<KRDDrawableInfo>::retain(&drawable));
}

Page makePage(const std::function<void(RZPageStyle&)>& adjust)
{
    Page page;
    page.style = RZPageStyle::defaultStyle();
    if (adjust)
        adjust(*page.style);
    page.model = RZPageModel::createWithName(QStringLiteral("Page"));
    page.info = RZPageInfo::initWithStyle(*page.style, nullptr);
    page.info->setPageModel(page.model.get());
    page.engine = RZPageModelLayoutEngine::initWithPageModel(page.model.get(), *page.info);
    return page;
}

} // namespace pagelayouttest
