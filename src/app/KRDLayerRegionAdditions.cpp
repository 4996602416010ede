#include "KRDLayerRegionAdditions.h"

#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionLayerRep.h"

RZPageRegionDrawablesContainer* pageRegionDrawablesContainer(const KRDLayerInfo& layer)
{
    const auto* region = dynamic_cast<const RZPageRegionLayerInfo*>(&layer);
    return region ? region->pageRegionDrawablesContainer() : nullptr;
}

bool pageRegionContainsPoint(const KRDLayerRep& rep, Point point)
{
    const auto* region = dynamic_cast<const RZPageRegionLayerRep*>(&rep);
    return region && region->pageRegionContainsPoint(point);
}

void addBorderRenderablesToArray(KRDLayerRep& rep, MutableArray& renderables)
{
    if (auto* region = objectCast<RZPageRegionLayerRep>(&rep))
        region->addBorderRenderablesToArray(renderables);
}
