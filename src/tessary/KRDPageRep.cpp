#include "KRDPageRep.h"

TV_DEFINE_CLASS(KRDPageRep, Object)

KRDPageRep::KRDPageRep(KRDPageInfo* page, KRRCanvas* canvas)
    : m_page(page)
    , m_canvas(canvas)
{
}

KRDPageRep::~KRDPageRep() = default;

Ref<KRDPageRep> KRDPageRep::create(KRDPageInfo* page, KRRCanvas* canvas)
{
    return Ref<KRDPageRep>::adopt(new KRDPageRep(page, canvas));
}

Rect KRDPageRep::convertRectFromPage(const Rect& rect) const
{
    return offsetRect(rect, m_pageOrigin.x, m_pageOrigin.y);
}

Rect KRDPageRep::convertRectToPage(const Rect& rect) const
{
    return offsetRect(rect, -m_pageOrigin.x, -m_pageOrigin.y);
}
