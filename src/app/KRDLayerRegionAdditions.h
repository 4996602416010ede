#pragma once

#include "Geometry.h"

class KRDLayerInfo;
class KRDLayerRep;
class MutableArray;
class RZPageRegionDrawablesContainer;

// What any layer and layer rep answers about page regions, so that callers need not tell region
// layers from ordinary ones.

/// The region of a region layer; none for an ordinary layer.
RZPageRegionDrawablesContainer* pageRegionDrawablesContainer(const KRDLayerInfo& layer);
/// Whether the canvas point lies in the region a region layer rep shows; NO for ordinary reps.
bool pageRegionContainsPoint(const KRDLayerRep& rep, Point point);
/// The border and highlight renderables of a region layer rep; nothing for ordinary reps.
void addBorderRenderablesToArray(KRDLayerRep& rep, MutableArray& renderables);
