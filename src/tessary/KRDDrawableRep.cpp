#include "KRDDrawableRep.h"

#include "KRDAffineGeometry.h"
#include "KRDAlignmentGuideRep.h"
#include "KRDCanvas.h"
#include "KRDDrawableInfo.h"
#include "KRDGuideController.h"
#include "KRDPageRep.h"
#include "KRDRepNotificationHandler.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCOWAffineTransform.h"
#include "KRUAssert.h"

#include "Accessibility.h"
#include "BezierPath.h"
#include "MutableArray.h"

TV_DEFINE_CLASS(KRDDrawableRep, Object)

Ref<KRDDrawableRep> KRDDrawableRep::repWithDrawableInfo(const Class& repClass, KRDDrawableInfo& info)
{
    Ref<KRDDrawableRep> rep;
    if (&repClass == &staticClass())
        rep = Ref<KRDDrawableRep>::adopt(new KRDDrawableRep);
    else if (repClass.isSubclassOf(staticClass()))
        rep = objectCast<KRDDrawableRep>(repClass.createInstance());
    if (!rep) {
        KRU_CFAIL("%@ makes no drawable reps", repClass.name());
        return nullptr;
    }
    rep->initWithDrawableInfo(info);
    return rep;
}

KRDRepNotificationHandler& KRDDrawableRep::notificationHandler()
{
    static KRDRepNotificationHandler* handler = KRDRepNotificationHandler::create().leak();
    return *handler;
}

KRDDrawableRep::KRDDrawableRep() = default;

KRDDrawableRep::~KRDDrawableRep()
{
    if (m_handler)
        m_handler->removeRep(*this);
}

void KRDDrawableRep::initWithDrawableInfo(KRDDrawableInfo& info)
{
    if (m_handler)
        m_handler->removeRep(*this);
    m_info = Ref<KRDDrawableInfo>::retain(&info);
    m_handler = &classNotificationHandler();
    m_handler->addRep(*this);
}

bool KRDDrawableRep::isUserModifiable() const
{
    return m_info && m_info->isUserModifiable();
}

Rect KRDDrawableRep::erasableBounds() const
{
    if (!m_info)
        return Rect{};
    Ref<KRDAffineGeometry> geometry = m_info->boundingGeometry();
    return geometry ? geometry->bounds() : Rect{};
}

Point KRDDrawableRep::pagePointForCanvasPoint(Point point) const
{
    const Point onPageRep = pageRepSpacePointForCanvasPoint(point);
    return page() ? page()->convertPointToPage(onPageRep) : onPageRep;
}

Rect KRDDrawableRep::pageRectForCanvasRect(const Rect& rect) const
{
    return page() ? page()->convertRectToPage(rect) : rect;
}

namespace {

// The drawable's natural rectangle placed by its geometry, in page coordinates; none without a
// geometry.
Ref<BezierPath> placedNaturalRect(const KRDDrawableInfo* info)
{
    KRRCOWAffineTransform* transform = info ? info->transform() : nullptr;
    if (!transform)
        return nullptr;
    return transformedRectAsPath(*transform, Rect::make(Point::zero(), info->naturalSize()));
}

} // namespace

bool KRDDrawableRep::containsPoint(Point point) const
{
    const Ref<BezierPath> placed = placedNaturalRect(info());
    return placed && placed->containsPoint(pagePointForCanvasPoint(point));
}

bool KRDDrawableRep::intersectsRect(const Rect& rect) const
{
    const Ref<BezierPath> placed = placedNaturalRect(info());
    return placed && ::intersectsRect(*placed, pageRectForCanvasRect(rect));
}

void KRDDrawableRep::offsetBy(Size delta)
{
    KRDDrawableInfo* drawable = info();
    const Ref<KRDAffineGeometry> geometry = drawable ? drawable->geometry() : nullptr;
    if (!geometry)
        return;
    // The geometry's own position, not the info's: a drawable whose drawing reaches past its
    // geometry reports its position where the drawing starts.
    const Point position = page() ? page()->convertPointFromPage(geometry->position()) : geometry->position();
    const Point moved{position.x + delta.width, position.y + delta.height};
    drawable->setPosition(page() ? page()->convertPointToPage(moved) : moved);
    if (m_canvas)
        accessibilityPostNotification(m_canvas, AccessibilityNotification::SelectedChildrenMoved);
}

Ref<Array> KRDDrawableRep::dynamicGuides() const
{
    // No canvas here lays its drawables out across pages, so the drawable-storage rectangle of
    // the alignment bounds is the rectangle itself.
    const Rect bounds = alignmentBounds();
    Ref<MutableArray> guides = MutableArray::make();
    if (KRDGuideController::shouldAlignCenters()) {
        guides->addObject(KRDAlignmentGuideRep::dynamicGuideForRect(bounds, 1));
        guides->addObject(KRDAlignmentGuideRep::dynamicGuideForRect(bounds, 4));
    }
    if (KRDGuideController::shouldAlignEdges()) {
        for (const int edge : {0, 2, 3, 5})
            guides->addObject(KRDAlignmentGuideRep::dynamicGuideForRect(bounds, edge));
    }
    return guides;
}
