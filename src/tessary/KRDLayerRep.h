#pragma once

#include "Object.h"

class KRDLayerInfo;
class KRDPageRep;

/// The view of one layer of a page on a canvas. It holds its layer; its page rep owns it and is
/// not owned back.
class KRDLayerRep : public Object {
    TV_OBJECT(KRDLayerRep)
public:
    static Ref<KRDLayerRep> create(KRDLayerInfo& layer, KRDPageRep* pageRep);

    KRDLayerInfo* info() const noexcept { return m_layer.get(); }
    KRDPageRep* pageRep() const noexcept { return m_pageRep; }
    void setPageRep(KRDPageRep* pageRep) noexcept { m_pageRep = pageRep; }

protected:
    KRDLayerRep(KRDLayerInfo& layer, KRDPageRep* pageRep);
    ~KRDLayerRep() override;

private:
    Ref<KRDLayerInfo> m_layer;
    KRDPageRep* m_pageRep;
};
