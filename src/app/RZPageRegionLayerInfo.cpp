#include "RZPageRegionLayerInfo.h"

#include "RZPageRegionDrawablesContainer.h"

#include "KRDDrawableInfo.h"

#include "Array.h"
#include "Format.h"
#include "Range.h"
#include "String.h"

#include <algorithm>

TV_DEFINE_CLASS(RZPageRegionLayerInfo, KRDLayerInfo)

RZPageRegionLayerInfo::RZPageRegionLayerInfo() = default;

RZPageRegionLayerInfo::~RZPageRegionLayerInfo()
{
    // The container outlives this layer only if somebody else holds it; it must not point back.
    if (mPageRegionContainer)
        mPageRegionContainer->releaseLayer();
}

Ref<RZPageRegionLayerInfo> RZPageRegionLayerInfo::initWithType(const QString& layerType)
{
    Ref<RZPageRegionLayerInfo> layer = Ref<RZPageRegionLayerInfo>::adopt(new RZPageRegionLayerInfo);
    layer->setType(String::make(layerType));
    layer->mPageRegionContainer = RZPageRegionDrawablesContainer::initWithRegionIdentifier(layerType);
    layer->mPageRegionContainer->setLayer(layer.get());
    return layer;
}

QString RZPageRegionLayerInfo::layerType() const
{
    const auto* type = objectCast<String>(this->type());
    return type ? type->string() : QString();
}

void RZPageRegionLayerInfo::addDrawable(KRDDrawableInfo& drawable)
{
    const bool held = indexOfDrawableIdenticalTo(&drawable) != Range::NotFound;
    KRDLayerInfo::addDrawable(drawable);
    if (!held && mPageRegionContainer)
        mPageRegionContainer->layerDidAddDrawable(drawable);
}

void RZPageRegionLayerInfo::insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder)
{
    KRDLayerInfo::insertDrawable(drawable, zOrder);
    if (mPageRegionContainer)
        mPageRegionContainer->layerDidAddDrawable(drawable);
}

void RZPageRegionLayerInfo::removeDrawable(KRDDrawableInfo& drawable)
{
    // The layer may hold the last reference; the container still files the drawable afterwards.
    Ref<KRDDrawableInfo> keptAlive = Ref<KRDDrawableInfo>::retain(&drawable);
    const bool held = indexOfDrawableIdenticalTo(&drawable) != Range::NotFound;
    KRDLayerInfo::removeDrawable(drawable);
    if (held && mPageRegionContainer)
        mPageRegionContainer->layerDidRemoveDrawable(drawable);
}

void RZPageRegionLayerInfo::setDrawables(const Array& drawables)
{
    const std::vector<Ref<Object>> previous = drawableEnumerator();
    KRDLayerInfo::setDrawables(drawables);
    if (!mPageRegionContainer)
        return;
    const auto holds = [](const std::vector<Ref<Object>>& list, const Object* object) {
        return std::any_of(list.begin(), list.end(), [&](const Ref<Object>& member) { return member.get() == object; });
    };
    const std::vector<Ref<Object>>& current = drawableEnumerator();
    for (const Ref<Object>& object : previous) {
        if (!holds(current, object.get()))
            mPageRegionContainer->layerDidRemoveDrawable(*static_cast<KRDDrawableInfo*>(object.get()));
    }
    const std::vector<Ref<Object>> arrived = current;
    for (const Ref<Object>& object : arrived) {
        if (!holds(previous, object.get()))
            mPageRegionContainer->layerDidAddDrawable(*static_cast<KRDDrawableInfo*>(object.get()));
    }
}

QString RZPageRegionLayerInfo::description() const
{
    return formatted("[%@ : container = %@]", KRDLayerInfo::description(), mPageRegionContainer);
}
