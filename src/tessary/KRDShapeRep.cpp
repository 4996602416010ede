#include "KRDShapeRep.h"

#include "KRDAffineGeometry.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDPathSource.h"
#include "KRDProxyLayerInfo.h"
#include "KRDShapeInfo.h"
#include "KRDShapeRepNotificationHandler.h"
#include "KRDTexturedImageFill.h"

#include "KRRCOWAffineTransform.h"
#include "KRRLineEnd.h"
#include "KRRShadow.h"
#include "KRRShape.h"
#include "KRRStroke.h"
#include "KRSStyle.h"

#include "BezierPath.h"
#include "Color.h"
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
        // A renderable starts out filled and stroked; a shape without either must not be drawn
        // or hit as if it had them.
        Ref<Object> fill = style->valueForProperty(KRDFillProperty);
        renderable->setFill(fill && fill != KRSStyle::nullValue() ? fill.get() : nullptr);
        renderable->setStroke(objectCast<KRRStroke>(style->valueForProperty(KRDStrokeProperty)).get());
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

bool KRDShapeRep::containsPoint(Point point) const
{
    const Ref<KRRShape> renderable = p_renderableShape();
    return renderable && renderable->containsPoint(pagePointForCanvasPoint(point));
}

bool KRDShapeRep::containsPoint(Point point, bool* clickedThrough) const
{
    // One renderable answers both questions: making it copies and transforms the outline.
    const Ref<KRRShape> renderable = p_renderableShape();
    const Point onPage = pagePointForCanvasPoint(point);
    const bool contains = renderable && renderable->containsPoint(onPage);
    if (clickedThrough)
        *clickedThrough = !contains && renderable && renderable->transformedPathContainsPoint(onPage);
    return contains;
}

bool KRDShapeRep::intersectsRect(const Rect& rect) const
{
    const Ref<KRRShape> renderable = p_renderableShape();
    return renderable && renderable->intersectsRect(pageRectForCanvasRect(rect));
}

bool KRDShapeRep::isEditable() const
{
    KRDShapeInfo* shape = shapeInfo();
    if (!shape || !isUserModifiable())
        return false;
    // A layer that stands for one kept elsewhere shows its drawables without letting them be
    // edited here.
    if (dynamic_cast<KRDProxyLayerInfo*>(shape->layer()))
        return false;
    // Text frames are editable unless made read-only, which no frame is yet.
    if (shape->textFrame() && !shape->isStraightLineShape())
        return true;
    return objectCast<KRDEditableBezierPathSource>(shape->pathSource()) != nullptr;
}

bool KRDShapeRep::shouldDrawSelectionBorder() const
{
    KRDShapeInfo* shape = shapeInfo();
    if (shape && shape->isLineShape())
        return false;
    KRDPathSource* source = shape ? shape->pathSource() : nullptr;
    return !(source && source->isRectangular());
}

bool KRDShapeRep::canSetColor() const
{
    KRDShapeInfo* shape = shapeInfo();
    if (!shape || !isUserModifiable())
        return false;
    // The colour of a text box goes to its text, through the text's own controller, which this
    // view does not reach yet: refusing keeps the drop from colouring the box's fill instead.
    if (shape->canAutoSize())
        return false;
    if (shape->isLineShape())
        return shape->valueForProperty(KRDStrokeProperty) && shape->canMutateProperty(KRDStrokeProperty);
    return shape->canMutateProperty(KRDFillProperty);
}

Ref<KRRStroke> KRDShapeRep::p_strokeInColor(const KRDShapeInfo& shape, const Color* color)
{
    const Ref<KRRStroke> stroke = objectCast<KRRStroke>(shape.valueForProperty(KRDStrokeProperty));
    if (!stroke)
        return nullptr;
    Ref<KRRStroke> colored = objectCast<KRRStroke>(stroke->copy());
    colored->setColor(color);
    return colored;
}

void KRDShapeRep::setColor(const Color* color)
{
    KRDShapeInfo* shape = shapeInfo();
    if (!shape || shape->canAutoSize())
        return;
    Ref<Color> given = Ref<Color>::retain(const_cast<Color*>(color));
    if (shape->isLineShape()) {
        if (const Ref<KRRStroke> colored = p_strokeInColor(*shape, color))
            shape->setValue(Ref<Object>(colored), KRDStrokeProperty);
        return;
    }
    const Ref<KRDTexturedImageFill> texture = objectCast<KRDTexturedImageFill>(shape->valueForProperty(KRDFillProperty));
    if (!texture) {
        shape->setValue(Ref<Object>(given), KRDFillProperty);
        return;
    }
    // The picture keeps showing through the tint: a tint takes the alpha of the one it replaces,
    // and an opaque colour given to an untinted picture is laid over it at half strength.
    Ref<Color> tint = given;
    if (given && texture->color())
        tint = given->withAlphaComponent(texture->color()->alphaComponent());
    else if (given && given->alphaComponent() == 1)
        tint = given->withAlphaComponent(0.5f);
    Ref<KRDTexturedImageFill> tinted = objectCast<KRDTexturedImageFill>(texture->copy());
    tinted->setColor(tint.get());
    shape->setValue(Ref<Object>(tinted), KRDFillProperty);
}
