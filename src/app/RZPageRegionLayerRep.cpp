#include "RZPageRegionLayerRep.h"

#include "RZCanvas.h"
#include "RZPageInfo.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"

#include "KRDLayerInfo.h"
#include "KRDPageRep.h"
#include "KRRShape.h"
#include "KRRStroke.h"

#include "BezierPath.h"
#include "Color.h"
#include "MutableArray.h"
#include "Number.h"

TV_DEFINE_CLASS(RZPageRegionLayerRep, KRDLayerRep)

namespace {

/// The layout styles whose navigation bar is a row: its border runs along its bottom.
bool navigationBarIsARow(const RZPageRegionDrawablesContainer& container)
{
    const RZPageInfo* page = container.pageInfo();
    const RZPageStyle* style = page ? page->pageStyle() : nullptr;
    const Ref<Number> layoutStyle = style ? objectCast<Number>(style->valueForProperty(RZPageStyleLayoutStyleProperty)) : nullptr;
    const int value = layoutStyle ? layoutStyle->intValue() : 9;
    return value == 1 || value == 18;
}

Ref<BezierPath> lineFrom(Point from, Point to)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(from);
    path->lineToPoint(to);
    return path;
}

} // namespace

RZPageRegionLayerRep::RZPageRegionLayerRep(KRDLayerInfo& layer, KRDPageRep* pageRep)
    : KRDLayerRep(layer, pageRep)
{
}

RZPageRegionLayerRep::~RZPageRegionLayerRep() = default;

Ref<RZPageRegionLayerRep> RZPageRegionLayerRep::create(KRDLayerInfo& layer, KRDPageRep* pageRep)
{
    return Ref<RZPageRegionLayerRep>::adopt(new RZPageRegionLayerRep(layer, pageRep));
}

RZPageRegionDrawablesContainer* RZPageRegionLayerRep::container() const
{
    const auto* layer = dynamic_cast<const RZPageRegionLayerInfo*>(info());
    return layer ? layer->pageRegionDrawablesContainer() : nullptr;
}

Rect RZPageRegionLayerRep::pFrameForContainer(const RZPageRegionDrawablesContainer* region) const
{
    if (!region)
        return Rect::zero();
    const Rect frame = region->frame();
    return pageRep() ? pageRep()->convertRectFromPage(frame) : frame;
}

bool RZPageRegionLayerRep::pageRegionContainsPoint(Point point) const
{
    const RZPageRegionDrawablesContainer* region = container();
    return region && pointInRect(point, pFrameForContainer(region));
}

void RZPageRegionLayerRep::setDrawsRegionHilite(bool draws)
{
    if (draws == mDrawRegionHilite)
        return;
    mDrawRegionHilite = draws;
    const RZPageRegionDrawablesContainer* region = container();
    KRRCanvas* canvas = pageRep() ? pageRep()->canvas() : nullptr;
    if (region && canvas)
        canvas->setNeedsDisplayInRect(pFrameForContainer(region));
}

Ref<BezierPath> RZPageRegionLayerRep::pOutlinePath() const
{
    const RZPageRegionDrawablesContainer* region = container();
    if (!region)
        return nullptr;
    const Rect f = pFrameForContainer(region);
    if (f.size.width <= 0 || f.size.height <= 0)
        return nullptr;
    const QString type = static_cast<const RZPageRegionLayerInfo*>(info())->layerType();
    const Point topLeft = Point::make(f.minX(), f.minY());
    const Point topRight = Point::make(f.maxX(), f.minY());
    const Point bottomLeft = Point::make(f.minX(), f.maxY());
    const Point bottomRight = Point::make(f.maxX(), f.maxY());
    if (type == RZNavigationBarLayerType)
        return navigationBarIsARow(*region) ? lineFrom(bottomLeft, bottomRight) : lineFrom(topRight, bottomRight);
    if (type == RZHeaderLayerType)
        return lineFrom(bottomLeft, bottomRight);
    if (type == RZFooterLayerType)
        return lineFrom(topLeft, topRight);
    return nullptr;
}

void RZPageRegionLayerRep::addBorderRenderablesToArray(MutableArray& renderables)
{
    const Rect f = pFrameForContainer(container());
    KRRCanvas* canvas = pageRep() ? pageRep()->canvas() : nullptr;
    const auto* pageCanvas = dynamic_cast<const RZCanvas*>(canvas);

    if (pageCanvas && (pageCanvas->showsLayoutMarks() || pageCanvas->showsRegionOutlines())) {
        Ref<BezierPath> path = pOutlinePath();
        if (mOutlineShape && (!(f == mLastOutlineFrame) || !path))
            mOutlineShape.reset();
        if (!mOutlineShape && path) {
            mOutlineShape = KRRShape::shapeWithBezierPath(path.get());
            mOutlineShape->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(0.498f, 0.498f, 0.498f, 1.0f).get(), 1.0f).get());
            mOutlineShape->setFill(nullptr);
            mOutlineShape->setCanvas(canvas);
            mLastOutlineFrame = f;
        }
        if (mOutlineShape)
            renderables.addObject(mOutlineShape);
    } else {
        mOutlineShape.reset();
    }

    if (mDrawRegionHilite) {
        const Rect hilite = insetRect(f, 0.5f, 0.5f);
        if (mHiliteShape && !(hilite == mLastHiliteFrame))
            mHiliteShape.reset();
        if (!mHiliteShape) {
            mHiliteShape = KRRShape::shapeWithRect(hilite);
            mHiliteShape->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(0.168f, 0.56f, 1.0f, 1.0f).get(), 1.0f).get());
            mHiliteShape->setFill(nullptr);
            mHiliteShape->setCanvas(canvas);
            mLastHiliteFrame = hilite;
        }
        renderables.addObject(mHiliteShape);
    } else {
        mHiliteShape.reset();
    }
}
