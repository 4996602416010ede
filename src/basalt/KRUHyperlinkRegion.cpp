#include "KRUHyperlinkRegion.h"

#include "BezierPath.h"

TV_DEFINE_CLASS(KRUHyperlinkRegion, Object)

Ref<KRUHyperlinkRegion> KRUHyperlinkRegion::create()
{
    return makeRef<KRUHyperlinkRegion>(QUrl(), nullptr);
}

Ref<KRUHyperlinkRegion> KRUHyperlinkRegion::hyperlinkRegionWithURL(const QUrl& url, const BezierPath* bezierPath)
{
    return makeRef<KRUHyperlinkRegion>(url, bezierPath);
}

KRUHyperlinkRegion::KRUHyperlinkRegion(const QUrl& url, const BezierPath* bezierPath)
    : m_url(url)
    , m_bezierPath(BezierPath::make())
{
    if (bezierPath)
        m_bezierPath->appendBezierPath(*bezierPath);
}

KRUHyperlinkRegion::~KRUHyperlinkRegion() = default;
