#pragma once

#include "Geometry.h"
#include "Object.h"

class KRRCanvas;
class KRDPageInfo;

/// The view of one page on a canvas: it places the page's coordinates on the canvas and holds
/// the page's layer reps. The canvas and the page are not owned: the canvas owns its page reps
/// and the page outlives the reps made for it.
class KRDPageRep : public Object {
    TV_OBJECT(KRDPageRep)
public:
    static Ref<KRDPageRep> create(KRDPageInfo* page, KRRCanvas* canvas);

    KRDPageInfo* info() const noexcept { return m_page; }
    KRRCanvas* canvas() const noexcept { return m_canvas; }
    void setCanvas(KRRCanvas* canvas) noexcept { m_canvas = canvas; }

    /// Where the page's origin lies on the canvas; the page is drawn unscaled.
    Point pageOrigin() const noexcept { return m_pageOrigin; }
    void setPageOrigin(Point origin) noexcept { m_pageOrigin = origin; }
    /// A page rectangle in canvas coordinates.
    Rect convertRectFromPage(const Rect& rect) const;
    /// A canvas rectangle in page coordinates.
    Rect convertRectToPage(const Rect& rect) const;
    /// A page point in canvas coordinates, and back.
    Point convertPointFromPage(Point point) const noexcept { return Point{point.x + m_pageOrigin.x, point.y + m_pageOrigin.y}; }
    Point convertPointToPage(Point point) const noexcept { return Point{point.x - m_pageOrigin.x, point.y - m_pageOrigin.y}; }

protected:
    KRDPageRep(KRDPageInfo* page, KRRCanvas* canvas);
    ~KRDPageRep() override;

private:
    KRDPageInfo* m_page;
    KRRCanvas* m_canvas;
    Point m_pageOrigin;
};
