#include "KRDShapeRep.h"

#include "KRDAffineGeometry.h"
#include "KRDShapeInfo.h"
#include "KRDShapeRepNotificationHandler.h"

#include "KRRCOWAffineTransform.h"
#include "KRRLineEnd.h"
#include "KRRShadow.h"
#include "KRRShape.h"
#include "KRRStroke.h"
#include "KRSStyle.h"

#include "BezierPath.h"
#include "GraphicsContext.h"

#include <mutex>

TV_DEFINE_CLASS(KRDShapeRep, KRDDrawableRep)

namespace {

[[maybe_unused]] const bool gKRDShapeRepFactorySet = [] {
    KRDShapeRep::staticClass().setFactory([] { return Ref<Object>(KRDShapeRep::p_make()); });
    return true;
}();

} // namespace

Ref<KRDShapeRep> KRDShapeRep::p_make()
{
    return Ref<KRDShapeRep>::adopt(new KRDShapeRep);
}

KRDShapeRep::~KRDShapeRep() = default;

KRDRepNotificationHandler& KRDShapeRep::notificationHandler()
{
    static KRDShapeRepNotificationHandler* handler = KRDShapeRepNotificationHandler::create().leak();
    return *handler;
}

KRDShapeInfo* KRDShapeRep::shapeInfo() const
{
    return objectCast<KRDShapeInfo>(info());
}

Ref<KRRShape> KRDShapeRep::p_renderableShape() const
{
    KRDShapeInfo* shape = shapeInfo();
    if (!shape)
        return nullptr;
    Ref<BezierPath> outline = shape->path();
    if (!outline)
        return nullptr;
    if (KRRCOWAffineTransform* transform = shape->transform())
        outline->transformUsingAffineTransform(transform->transformStruct());
    Ref<KRRShape> renderable = KRRShape::shapeWithBezierPath(outline.get());
    if (KRSStyle* style = shape->style()) {
        Ref<Object> fill = style->valueForProperty(KRDFillProperty);
        if (fill && fill != KRSStyle::nullValue())
            renderable->setFill(fill.get());
        if (auto stroke = objectCast<KRRStroke>(style->valueForProperty(KRDStrokeProperty)))
            renderable->setStroke(stroke.get());
        if (auto head = objectCast<KRRLineEnd>(style->valueForProperty(KRDHeadLineEndProperty)))
            renderable->setHeadLineEnd(head.get());
        if (auto tail = objectCast<KRRLineEnd>(style->valueForProperty(KRDTailLineEndProperty)))
            renderable->setTailLineEnd(tail.get());
        if (auto shadow = objectCast<KRRShadow>(style->valueForProperty(KRDShadowProperty)); shadow && shadow->enabled())
            renderable->setShadow(shadow.get());
    }
    return renderable;
}

Rect KRDShapeRep::erasableBounds() const
{
    Ref<KRRShape> renderable = p_renderableShape();
    return renderable ? renderable->erasableBounds() : KRDDrawableRep::erasableBounds();
}

void KRDShapeRep::drawInContext(GraphicsContext& context)
{
    if (Ref<KRRShape> renderable = p_renderableShape())
        renderable->renderLayeredIntoContext(context);
}
