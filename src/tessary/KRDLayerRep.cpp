#include "KRDLayerRep.h"

#include "KRDLayerInfo.h"

TV_DEFINE_CLASS(KRDLayerRep, Object)

KRDLayerRep::KRDLayerRep(KRDLayerInfo& layer, KRDPageRep* pageRep)
    : m_layer(Ref<KRDLayerInfo>::retain(&layer))
    , m_pageRep(pageRep)
{
}

KRDLayerRep::~KRDLayerRep() = default;

Ref<KRDLayerRep> KRDLayerRep::create(KRDLayerInfo& layer, KRDPageRep* pageRep)
{
    return Ref<KRDLayerRep>::adopt(new KRDLayerRep(layer, pageRep));
}
