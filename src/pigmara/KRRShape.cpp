#include "KRRShape.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCanvas.h"
#include "KRRColorAdditions.h"
#include "KRRCompositorLayer.h"
#include "KRRFrame.h"
#include "KRRImageFill.h"
#include "KRRLineEnd.h"
#include "KRRLineEndSupport.h"
#include "KRRShapePainter.h"
#include "KRRStroke.h"
#include "KRRUtility.h"

#include "KRUAssert.h"

#include "AffineTransformObject.h"
#include "Array.h"
#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "MutableArray.h"

#include <cmath>
#include <optional>

TV_DEFINE_CLASS(KRRShape, KRRRenderable)

namespace {

/// More elements than this, and a path is drawn exactly even on screen: snapping costs more than
/// it gives.
constexpr std::size_t kShapeMostSnappedElements = 29;
/// How far outside its bounds, and at least how far from its outline, a point still hits a shape.
constexpr float kShapeHitSlop = 10;
/// The stubs of the older documents' cut stroke, which only give the caps their direction.
constexpr float kShapeLegacyStubLength = 0.05f;

Ref<BezierPath> shapeCopyOfPath(const BezierPath& path)
{
    return objectCast<BezierPath>(path.copy());
}

/// Maps the box `from` onto the box `to`; an axis along which `from` has no extent (a straight
/// horizontal or vertical line) is only moved, never scaled by an infinite or undefined factor.
AffineTransform shapeBoxMapping(const Rect& from, const Rect& to)
{
    const float sx = from.width() != 0 ? to.width() / from.width() : 1.0f;
    const float sy = from.height() != 0 ? to.height() / from.height() : 1.0f;
    return {sx, 0, 0, sy, to.minX() - sx * from.minX(), to.minY() - sy * from.minY()};
}

QString shapeRectText(const Rect& rect)
{
    return formatted("{{%g, %g}, {%g, %g}}", double(rect.origin.x), double(rect.origin.y), double(rect.size.width),
                     double(rect.size.height));
}

/// Names `owner` to the fill when it is a painter that keeps one.
void shapeSetFillOwner(Object* fill, KRRRenderable* owner)
{
    if (KRRShapePainter* painter = KRRShapePainterOf(fill); painter && painter->respondsToSetOwner())
        painter->setOwner(owner);
}

} // namespace

KRRShape::KRRShape()
    : m_fill(Color::white())
    , m_stroke(KRRStroke::make())
{
}

KRRShape::~KRRShape()
{
    // The fill's owner must never outlive the shape it names.
    shapeSetFillOwner(m_fill.get(), nullptr);
}

void KRRShape::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info)
{
    if (auto* imageFill = dynamic_cast<KRRImageFill*>(m_fill.get()))
        imageFill->addBitmapsToRenderingQualityInfo(info, *this);
}

Ref<KRRShape> KRRShape::make()
{
    return Ref<KRRShape>::adopt(new KRRShape);
}

Ref<KRRShape> KRRShape::shapeWithBezierPath(BezierPath* path)
{
    Ref<KRRShape> shape = make();
    shape->setPath(path);
    return shape;
}

Ref<KRRShape> KRRShape::shapeWithRect(const Rect& rect)
{
    return shapeWithBezierPath(BezierPath::bezierPathWithRect(rect).get());
}

Ref<KRRShape> KRRShape::shapeWithOvalInRect(const Rect& rect)
{
    return shapeWithBezierPath(BezierPath::bezierPathWithOvalInRect(rect).get());
}

// The path.

void KRRShape::setPath(BezierPath* path, bool preserveOffset)
{
    KRU_PARAMETER_ASSERT(path);
    autoErase();
    m_path = Ref<BezierPath>::retain(path);
    // A missing path has the zero box: the shape stays at the origin with no size.
    const Rect box = path ? path->controlPointBounds() : Rect::zero();
    if (path)
        path->transformUsingAffineTransform(AffineTransform::translation(-box.minX(), -box.minY()));
    dropCachedPaths();
    if (preserveOffset)
        offsetTo(box.origin);
    setNaturalSize(path ? path->controlPointBounds().size : Size());
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRShape::p_setPolygonPath(const std::vector<Point>& points)
{
    Ref<BezierPath> path = m_path ? m_path : BezierPath::make();
    path->removeAllPoints();
    appendPolyline(*path, points, true);
    setPath(path.get(), false);
}

BezierPath* KRRShape::transformedPath()
{
    if (m_transformedPath)
        return m_transformedPath.get();
    if (!m_path)
        return nullptr;
    Ref<KRRBezierPath> mapped = KRRBezierPath::bezierPath();
    mapped->appendBezierPath(*m_path);
    mapped->transformUsingAffineTransform(transform()->transformStruct());
    m_transformedPathBounds = mapped->controlPointBounds();
    m_transformedPath = std::move(mapped);
    return m_transformedPath.get();
}

BezierPath* KRRShape::strokedPath()
{
    if (!m_stroke)
        return nullptr;
    if (!m_strokedPath) {
        BezierPath* path = transformedPath();
        if (!path)
            return nullptr;
        path->setLineWidth(m_stroke->width());
        m_strokedPath = Ref<BezierPath>::retain(&m_stroke->strokedPath(*path, m_interiorStroke));
    }
    return m_strokedPath.get();
}

Ref<BezierPath> KRRShape::cutStrokedPath(float extension)
{
    p_validateHeadAndTail();
    BezierPath* path = transformedPath();
    if (!path || !m_stroke || !pathIsOpen() || (m_lineEnds.headCutSegment < 0 && m_lineEnds.tailCutSegment < 0))
        return Ref<BezierPath>::retain(strokedPath());
    Ref<KRRBezierPath> cut = KRRLineEndCutPath(*path, m_lineEnds, extension);
    if (!cut)
        return Ref<BezierPath>::retain(strokedPath());
    cut->setLineWidth(m_stroke->width());
    m_stroke->strokedPath(*cut, m_interiorStroke);
    return cut;
}

Ref<BezierPath> KRRShape::clippedStrokedPath()
{
    // The stroke runs on half its width under each line end, so that no gap shows at its base.
    return cutStrokedPath(m_stroke ? m_stroke->width() / 2 : 0.0f);
}

Ref<BezierPath> KRRShape::legacyClippedStrokedPath()
{
    return cutStrokedPath(kShapeLegacyStubLength);
}

void KRRShape::clip()
{
    if (BezierPath* path = transformedPath())
        addClipBezierPath(*path);
}

void KRRShape::dropCachedPaths()
{
    m_transformedPath = {};
    m_strokedPath = {};
    m_headTailPointsValid = false;
}

// Style.

void KRRShape::setFill(Object* fill)
{
    shapeSetFillOwner(m_fill.get(), nullptr);
    m_fill = Ref<Object>::retain(fill);
    shapeSetFillOwner(fill, this);
    autoInvalidate();
}

Ref<KRRLineEnd> KRRShape::lineEndForStroke(KRRLineEnd* lineEnd) const
{
    return m_stroke ? m_stroke->strokeLineEnd(lineEnd) : Ref<KRRLineEnd>();
}

void KRRShape::setStroke(KRRStroke* stroke)
{
    if (auto* frame = objectCast<KRRFrame>(stroke)) {
        m_stroke = {};
        m_strokedPath = {};
        setFrameBorder(frame);
        return;
    }
    m_frame = {};
    autoErase();
    m_stroke = Ref<KRRStroke>::retain(stroke);
    m_strokedPath = {};
    m_tailLineEnd = lineEndForStroke(m_tailLineEnd.get());
    m_headLineEnd = lineEndForStroke(m_headLineEnd.get());
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRShape::setFrameBorder(KRRFrame* frame)
{
    autoErase();
    m_frame = Ref<KRRFrame>::retain(frame);
    invalidateBoundingBox();
    autoInvalidate();
}

Ref<Array> KRRShape::styles() const
{
    Ref<MutableArray> styles = MutableArray::make();
    if (m_fill)
        styles->addObject(m_fill);
    if (m_stroke)
        styles->addObject(m_stroke);
    return styles;
}

void KRRShape::setWantsInteriorStroke(bool interior)
{
    if (interior == m_interiorStroke)
        return;
    autoErase();
    m_interiorStroke = interior;
    autoInvalidate();
    m_strokedPath = {};
}

Ref<AffineTransformObject> KRRShape::gradientTransform() const
{
    return m_gradientTransform ? objectCast<AffineTransformObject>(m_gradientTransform->copy())
                               : Ref<AffineTransformObject>();
}

void KRRShape::setGradientTransform(const AffineTransformObject* transform)
{
    if (transform == m_gradientTransform.get())
        return;
    m_gradientTransform
        = transform ? objectCast<AffineTransformObject>(transform->copy()) : Ref<AffineTransformObject>();
}

// Line ends.

void KRRShape::setHeadLineEnd(KRRLineEnd* lineEnd)
{
    autoErase();
    m_headLineEnd = lineEndForStroke(lineEnd);
    m_headTailPointsValid = false;
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRShape::setTailLineEnd(KRRLineEnd* lineEnd)
{
    autoErase();
    m_tailLineEnd = lineEndForStroke(lineEnd);
    m_headTailPointsValid = false;
    invalidateBoundingBox();
    autoInvalidate();
}

bool KRRShape::pathIsOpen() const
{
    return m_path && isOpen(*m_path);
}

void KRRShape::p_validateHeadAndTail()
{
    const float width = m_stroke ? m_stroke->width() : 0.0f;
    if (m_headTailPointsValid && m_headTailPointsLineWidth == width)
        return;
    BezierPath* path = transformedPath();
    if (!path || path->isEmpty())
        return;
    KRRValidateLineEndPoints(*path, width, m_headLineEnd.get(), m_tailLineEnd.get(), m_lineEnds);
    m_headTailPointsLineWidth = width;
    m_headTailPointsValid = true;
}

Point KRRShape::headPoint()
{
    p_validateHeadAndTail();
    return m_lineEnds.headPoint;
}

Point KRRShape::tailPoint()
{
    p_validateHeadAndTail();
    return m_lineEnds.tailPoint;
}

float KRRShape::headAngle()
{
    p_validateHeadAndTail();
    return m_lineEnds.headAngle;
}

float KRRShape::tailAngle()
{
    p_validateHeadAndTail();
    return m_lineEnds.tailAngle;
}

void KRRShape::renderLineEndStyle(const KRRLineEnd* lineEnd, Point point, float angle)
{
    KRRRenderLineEnd(lineEnd, point, angle, m_stroke ? m_stroke->width() : 0.0f);
}

Rect KRRShape::alignmentBoundsForLineEnd(const KRRLineEnd* lineEnd, Point point, float angle)
{
    return KRRLineEndAlignmentBounds(lineEnd, point, angle, m_stroke ? m_stroke->width() : 0.0f);
}

// Drawing.

void KRRShape::renderIntoContext(GraphicsContext& context)
{
    // The parts without a shadow are drawn in a pass of their own; a plain shape has none.
    if (layer() && layer()->renderingMode() == 3)
        return;
    // The painters draw into the current context.
    std::optional<CurrentGraphicsContextScope> current;
    if (GraphicsContext::current() != &context)
        current.emplace(&context, true);

    const Rect natural = naturalBounds();
    const bool framed = m_frame && m_frame->willRenderForRect(natural, *transform());
    context.saveGState();
    if (framed) {
        context.saveGState();
        m_frame->clipRect(natural, *transform());
    }
    // The frame goes over everything else, outside its own clip.
    const auto drawFrame = [&] {
        if (!framed)
            return;
        context.restoreGState();
        m_frame->frameRect(natural, *transform());
    };
    BezierPath* exact = transformedPath();
    Ref<BezierPath> snapped = p_transformedPathWithAntialiasingAdjustmentForContext(&context);
    if (exact && snapped && snapped.get() != exact) {
        renderSnapped(context, *snapped, *exact);
        drawFrame();
        context.restoreGState();
        return;
    }

    KRRPaintShapeWithPainter(m_fill.get(), *this);

    const bool open = pathIsOpen();
    if (open)
        p_validateHeadAndTail();
    const float strokeAlpha = m_stroke && m_stroke->color() ? m_stroke->color()->alphaComponent() : 1.0f;
    // The stroke and the line ends overlap: a translucent pair is drawn opaque into one layer and
    // blended once, at the stroke's alpha.
    const bool layered = open && (m_headLineEnd || m_tailLineEnd) && strokeAlpha < 1.0f;
    if (layered) {
        context.saveGState();
        context.setAlpha(strokeAlpha);
        context.beginTransparencyLayer();
    }
    if (m_stroke && m_stroke->shouldRender()) {
        if (layered)
            m_stroke->paintShapeWithoutAlpha(*this);
        else
            m_stroke->paintShape(*this);
        if (open && m_stroke->color()) {
            Ref<Color> color = layered ? m_stroke->color()->withAlphaComponent(1.0f) : m_stroke->color();
            const KRRCanvas* canvas = this->canvas();
            KRRSetColor(canvas && canvas->rendersBlackAndWhite() ? *Color::black() : *color);
            renderLineEndStyle(m_tailLineEnd.get(), m_lineEnds.tailPoint, m_lineEnds.tailAngle);
            renderLineEndStyle(m_headLineEnd.get(), m_lineEnds.headPoint, m_lineEnds.headAngle);
        }
    }
    if (layered) {
        context.endTransparencyLayer();
        context.restoreGState();
    }

    const KRRCanvas* canvas = this->canvas();
    if (canvas && canvas->rendersBlackAndWhite() && m_strokeWhenBlackAndWhite && exact
        && (!m_stroke || !m_stroke->shouldRender())) {
        exact->setLineWidth(1.0f);
        KRRSetColor(*Color::black());
        KRRStrokeBezierPath(*exact);
    }
    drawFrame();
    context.restoreGState();
}

void KRRShape::renderSnapped(GraphicsContext& context, BezierPath& snapped, BezierPath& exact)
{
    const Rect snappedBox = snapped.controlPointBounds();
    const Rect exactBox = exact.controlPointBounds();

    Ref<KRRShape> temporary = make();
    temporary->setPath(&snapped);
    temporary->setStroke(m_stroke.get());
    temporary->setAutoInvalidates(false);
    temporary->setFill(m_fill.get());
    temporary->setCanvas(canvas());
    temporary->setWantsInteriorStroke(m_interiorStroke);
    temporary->m_headLineEnd = m_headLineEnd;
    temporary->m_tailLineEnd = m_tailLineEnd;
    temporary->setGradientNaturalSize(m_gradientNaturalSize);
    temporary->setForceClipFirstForInteriorStroke(m_forceClipFirstForInteriorStroke);
    temporary->setFlipsFill(m_flipsFill);
    temporary->setNaturalSize(naturalSize());
    temporary->setDefeatsAntialiasing(false);

    // Dashes start half a device pixel into the pattern, so that they fall on the same pixels
    // whatever the stroke's own phase.
    if (BezierPath* stroked = temporary->strokedPath(); stroked && !stroked->lineDash().empty()) {
        const float half = (canvas() ? canvas()->viewScale() : 1.0f) * 0.5f;
        stroked->setLineDash(stroked->lineDash(), half - std::trunc(half));
    }

    // Painters that lay themselves out by the transform (gradients, image fills) see the shape's
    // own placement, corrected by the mapping of the exact box onto the snapped one; the cached
    // paths built above stay, so the temporary shape still draws exactly the snapped path.
    const AffineTransform mapping = shapeBoxMapping(exactBox, snappedBox);
    temporary->p_setTransform(*AffineTransformObject::make(concat(transform()->transformStruct(), mapping)));
    const AffineTransform gradient
        = m_gradientTransform ? concat(m_gradientTransform->transformStruct(), mapping) : mapping;
    temporary->setGradientTransform(AffineTransformObject::make(gradient).get());

    temporary->renderIntoContext(context);

    // The temporary shape took the fill's ownership; it goes back to this shape.
    const bool wasAutoInvalidating = autoInvalidates();
    setAutoInvalidates(false);
    temporary->m_fill = {};
    setFill(m_fill.get());
    setAutoInvalidates(wasAutoInvalidating);
    temporary->setCanvas(nullptr);
}

Ref<BezierPath> KRRShape::p_transformedPathWithAntialiasingAdjustmentForContext(GraphicsContext* context)
{
    BezierPath* path = transformedPath();
    if (!path)
        return {};
    Ref<BezierPath> exact = Ref<BezierPath>::retain(path);
    if (!m_defeatsAntialiasing)
        return exact;
    const KRRCanvas* canvas = this->canvas();
    // Printing and other output off the screen draw the exact path.
    if (canvas && canvas->renderingDestination() == KRRRenderingDestinationNonScreen)
        return exact;
    const bool strokeRenders = m_stroke && m_stroke->shouldRender();
    // Frames, smart strokes and other subclasses draw the exact path.
    if (strokeRenders && &m_stroke->objectClass() != &KRRStroke::staticClass())
        return exact;
    if (path->elementCount() > kShapeMostSnappedElements)
        return exact;
    const float scale = viewScale();
    const Size scaled = KRRMultiplySizeScalar(m_transformedPathBounds.size, scale);
    if (!(scaled.width >= 1.0f || scaled.height >= 1.0f))
        return exact;
    const float effectiveWidth
        = m_interiorStroke || !strokeRenders ? 0.0f : std::trunc(KRRRound(m_stroke->width() * scale));
    if (context)
        return aliasedPathInContext(*path, *context, effectiveWidth);
    return aliasedPathWithViewScale(*path, scale, effectiveWidth);
}

// Bounds.

Rect KRRShape::p_boundsOfPath(BezierPath* path)
{
    Rect bounds = path ? path->controlPointBounds() : Rect::zero();
    KRU_ASSERT(KRRRectIsFinite(bounds), "renderable %@ got invalid bounds: %@ for path: %@", description(),
               shapeRectText(bounds), path ? path->description() : QString());
    if (m_stroke && !m_interiorStroke && m_stroke->shouldRender() && path) {
        Rect stroked;
        if (m_stroke->drawsOutsideStrokeBounds()) {
            BezierPath* strokedPath = this->strokedPath();
            stroked = strokedPath ? boundsIncludingStroke(*strokedPath) : Rect::zero();
            KRU_ASSERT(KRRRectIsFinite(stroked), "renderable %@ got invalid bounds: %@ for stroked path: %@",
                       description(), shapeRectText(stroked), strokedPath ? strokedPath->description() : QString());
        } else {
            // Measured with the stroke's own cap, join and miter limit, whether or not the stroked
            // path was built: a square cap reaches further than the path's default butt cap.
            Ref<BezierPath> measured = shapeCopyOfPath(*path);
            m_stroke->applyToBezierPath(*measured, false);
            stroked = boundsIncludingStroke(*measured);
            KRU_ASSERT(KRRRectIsFinite(stroked), "renderable %@ got invalid bounds: %@ for transformed path: %@",
                       description(), shapeRectText(stroked), path->description());
        }
        bounds = unionRect(bounds, stroked);
    }
    if (pathIsOpen()) {
        p_validateHeadAndTail();
        const KRRLineEndPoints& ends = m_lineEnds;
        bounds = KRRUnionRect(bounds, alignmentBoundsForLineEnd(m_tailLineEnd.get(), ends.tailPoint, ends.tailAngle));
        bounds = KRRUnionRect(bounds, alignmentBoundsForLineEnd(m_headLineEnd.get(), ends.headPoint, ends.headAngle));
    }
    if (m_frame && m_frame->willRenderForRect(naturalBounds(), *transform()))
        bounds = unionRect(bounds, m_frame->boundsOfBaseRect(naturalBounds(), *transform()));
    return bounds;
}

Rect KRRShape::computeAlignmentBounds()
{
    return p_boundsOfPath(transformedPath());
}

Rect KRRShape::computeEffectedBounds()
{
    Ref<BezierPath> path = p_transformedPathWithAntialiasingAdjustmentForContext(nullptr);
    return p_boundsOfPath(path.get());
}

void KRRShape::invalidateBoundingBox()
{
    KRRRenderable::invalidateBoundingBox();
    dropCachedPaths();
}

void KRRShape::translateBoundingBox(Point delta)
{
    KRRRenderable::translateBoundingBox(delta);
    m_headTailPointsValid = false;
    // A move keeps the stroked path valid: it moves along. The transformed path is made afresh.
    if (m_strokedPath)
        m_strokedPath->transformUsingAffineTransform(AffineTransform::translation(delta.x, delta.y));
    m_transformedPath = {};
}

void KRRShape::_setTransform(const AffineTransformObject& newTransform)
{
    if (m_transformedPath) {
        // Re-mapped from the old placement to the new; one that cannot be undone (a shape squashed
        // flat) drops the cache instead, and the next use builds it again from the shape's path.
        if (const std::optional<AffineTransform> inverse = invert(transform()->transformStruct())) {
            m_transformedPath->transformUsingAffineTransform(concat(*inverse, newTransform.transformStruct()));
            m_transformedPathBounds = m_transformedPath->controlPointBounds();
        } else {
            m_transformedPath = {};
        }
        m_strokedPath = {};
    }
    KRRRenderable::_setTransform(newTransform);
}

void KRRShape::p_setTransform(const AffineTransformObject& newTransform)
{
    KRRRenderable::_setTransform(newTransform);
}

// Hit tests.

bool KRRShape::containsPoint(Point point)
{
    const Rect reach = insetRect(alignmentBounds(), -kShapeHitSlop, -kShapeHitSlop);
    if (!pointInRect(point, reach))
        return false;
    const AffineTransform& t = transform()->transformStruct();
    const auto tiny = [](float value) { return value > -0.00001f && value < 0.00001f; };
    if ((tiny(t.m11) && tiny(t.m12)) || (tiny(t.m21) && tiny(t.m22)))
        return false;
    const std::optional<AffineTransform> inverse = invert(t);
    if (!inverse || !m_path)
        return false;
    const Point local = transformPoint(*inverse, point);
    if (m_fill && m_path->containsPoint(local))
        return true;
    // A filled closed shape is hit only inside.
    if (m_fill && effectivelyClosed(*m_path))
        return false;
    const float tolerance = m_stroke ? std::max(m_stroke->width(), kShapeHitSlop) : kShapeHitSlop;
    return pointOnPath(*m_path, local, tolerance);
}

bool KRRShape::transformedPathContainsPoint(Point point)
{
    BezierPath* path = transformedPath();
    return path && pointInRect(point, m_transformedPathBounds) && path->containsPoint(point);
}

bool KRRShape::intersectsRect(const Rect& rect)
{
    BezierPath* path = transformedPath();
    return path && KRRIntersectsRect(rect, m_transformedPathBounds) && ::intersectsRect(*path, rect);
}

void KRRShape::setDynamicallyTransforming(bool transforming)
{
    KRRRenderable::setDynamicallyTransforming(transforming);
    if (KRRShapePainter* painter = KRRShapePainterOf(m_fill.get());
        painter && painter->respondsToSetDynamicallyTransforming())
        painter->setDynamicallyTransforming(transforming);
}
