#pragma once

#include "KRDPageRep.h"

/// The view of a web page on the page canvas. Besides placing the page it knows the rectangle of
/// the page's content, below which nothing may be dragged while regions cannot grow.
class RZPageRep : public KRDPageRep {
    TV_OBJECT(RZPageRep)
public:
    static Ref<RZPageRep> create(KRDPageInfo* page, KRRCanvas* canvas);

    /// The page content's rectangle in page coordinates.
    Rect contentBounds() const noexcept { return mContentBounds; }
    void setContentBounds(const Rect& bounds) noexcept { mContentBounds = bounds; }

protected:
    RZPageRep(KRDPageInfo* page, KRRCanvas* canvas);
    ~RZPageRep() override;

private:
    Rect mContentBounds;
};
