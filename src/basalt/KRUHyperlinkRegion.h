#pragma once

#include "Object.h"

#include <QUrl>

class BezierPath;

/// A URL with the clickable outline that carries it. The region keeps its own copy of the
/// outline, so later changes to the caller's path do not reach it.
class KRUHyperlinkRegion : public Object {
    TV_OBJECT(KRUHyperlinkRegion)
public:
    /// No URL and an empty outline.
    static Ref<KRUHyperlinkRegion> create();
    static Ref<KRUHyperlinkRegion> hyperlinkRegionWithURL(const QUrl& url, const BezierPath* bezierPath);
    KRUHyperlinkRegion(const QUrl& url, const BezierPath* bezierPath);

    QUrl url() const { return m_url; }
    BezierPath* bezierPath() const noexcept { return m_bezierPath.get(); }

protected:
    ~KRUHyperlinkRegion() override;

private:
    QUrl m_url;
    Ref<BezierPath> m_bezierPath;
};
