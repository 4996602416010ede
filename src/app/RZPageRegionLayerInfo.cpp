#include "RZPageRegionLayerInfo.h"

#include "RZPageRegionDrawablesContainer.h"

#include "KRDDrawableInfo.h"

#include "Format.h"
#include "Range.h"
#include "String.h"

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

QString RZPageRegionLayerInfo::description() const
{
    return formatted("[%@ : container = %@]", KRDLayerInfo::description(), mPageRegionContainer);
}
