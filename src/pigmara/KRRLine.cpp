#include "KRRLine.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRCanvas.h"
#include "KRRLineEnd.h"
#include "KRRLineEndSupport.h"
#include "KRRStroke.h"
#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kLineDegreesPerRadian = 57.29577951308232;
constexpr float kLineHalfTurn = 1.5707963267948966f;
/// However thin the line, it is hit within 3 units of its segment.
constexpr float kLineMinimumHitWidth = 6.0f;

/// Whether the angle lies within 0.0001° of a whole multiple of `multiple` degrees.
bool lineAngleIsMultipleOf(float radians, int multiple)
{
    const double degrees = double(radians) * kLineDegreesPerRadian;
    const double whole = std::round(degrees);
    return std::fabs(degrees - whole) <= 0.0001 && std::fmod(whole, double(multiple)) == 0.0;
}

/// The quadrilateral reaching `halfWidth` to either side of the segment.
Ref<BezierPath> lineBand(Point from, Point to, float halfWidth)
{
    const float length = KRRDistance(from, to);
    Point n{0, 0};
    if (length > 0)
        n = Point{-(to.y - from.y) / length * halfWidth, (to.x - from.x) / length * halfWidth};
    Ref<BezierPath> band = BezierPath::make();
    band->moveToPoint(KRRAddPoints(from, n));
    band->lineToPoint(KRRAddPoints(to, n));
    band->lineToPoint(KRRSubtractPoints(to, n));
    band->lineToPoint(KRRSubtractPoints(from, n));
    band->closePath();
    return band;
}

/// How far the visible end is pulled back under a line end, in the line end's own units.
float lineEndInset(const KRRLineEnd* lineEnd)
{
    if (!lineEnd || !lineEnd->path())
        return 0;
    const Rect bounds = lineEnd->path()->bounds();
    return bounds.maxY() - lineEnd->endPoint().y + (lineEnd->isFilled() ? 0.0f : 0.75f);
}

} // namespace

TV_DEFINE_CLASS(KRRLine, KRRRenderable)

KRRLine::KRRLine() : m_tail{0, 0}, m_head{100, 100}, m_stroke(KRRStroke::make())
{
}

KRRLine::~KRRLine() = default;

Ref<KRRLine> KRRLine::make()
{
    return Ref<KRRLine>::adopt(new KRRLine);
}

Ref<KRRLine> KRRLine::lineWithTail(Point tail, Point head)
{
    Ref<KRRLine> line = make();
    line->setHead(head);
    line->setTail(tail);
    return line;
}

float KRRLine::lineLength() const
{
    return KRRDistance(m_tail, m_head);
}

float KRRLine::angle() const
{
    return KRRAngleFromDelta(KRRSubtractPoints(m_head, m_tail));
}

Point KRRLine::center() const
{
    return Point{(m_tail.x + m_head.x) / 2, (m_tail.y + m_head.y) / 2};
}

bool KRRLine::isAxisAligned() const
{
    return lineAngleIsMultipleOf(angle(), 90);
}

bool KRRLine::_isHorizontal() const
{
    return lineAngleIsMultipleOf(angle(), 180);
}

// Changes.

void KRRLine::setHead(Point head)
{
    autoErase();
    m_head = head;
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setTail(Point tail)
{
    autoErase();
    m_tail = tail;
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setStroke(KRRStroke* stroke)
{
    autoErase();
    m_stroke = Ref<KRRStroke>::retain(stroke);
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setHeadLineEnd(KRRLineEnd* lineEnd)
{
    autoErase();
    m_headLineEnd = Ref<KRRLineEnd>::retain(lineEnd);
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setTailLineEnd(KRRLineEnd* lineEnd)
{
    autoErase();
    m_tailLineEnd = Ref<KRRLineEnd>::retain(lineEnd);
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setStrokeWidthScales(bool scales)
{
    if (scales == m_strokeWidthScales)
        return;
    autoErase();
    m_strokeWidthScales = scales;
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::setHead(Point head, Point tail)
{
    const Point headMove = KRRSubtractPoints(head, m_head);
    const Point tailMove = KRRSubtractPoints(tail, m_tail);
    // The area the line leaves must be repainted as much as the one it comes to.
    autoErase();
    m_head = head;
    m_tail = tail;
    if (KRRNearlyEqualPoints(headMove, tailMove))
        translateBoundingBox(headMove);
    else
        invalidateBoundingBox();
    autoInvalidate();
}

// Moves and transforms.

void KRRLine::offsetBy(Point delta)
{
    autoErase();
    m_head = KRRAddPoints(m_head, delta);
    m_tail = KRRAddPoints(m_tail, delta);
    invalidateBoundingBox();
    autoErase();
}

void KRRLine::offsetTo(Point point)
{
    const Point origin{std::min(m_head.x, m_tail.x), std::min(m_head.y, m_tail.y)};
    offsetBy(KRRSubtractPoints(point, origin));
}

void KRRLine::setTransform(const AffineTransformObject* transform)
{
    if (!transform)
        return;
    KRRRenderable::setTransform(transform);
    autoErase();
    m_tail = transform->transformPoint(m_tail);
    m_head = transform->transformPoint(m_head);
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRLine::scaleXBy(float sx, float sy, Point pivot)
{
    Ref<AffineTransformObject> about = AffineTransformObject::make();
    about->translateXBy(pivot.x, pivot.y);
    about->scaleXBy(sx, sy);
    about->translateXBy(-pivot.x, -pivot.y);
    setTransform(about.get());
}

void KRRLine::rotateByRadians(float radians, Point pivot)
{
    Ref<AffineTransformObject> about = AffineTransformObject::make();
    about->translateXBy(pivot.x, pivot.y);
    about->rotateByRadians(radians);
    about->translateXBy(-pivot.x, -pivot.y);
    setTransform(about.get());
}

void KRRLine::temporarilyOffsetBy(Point delta)
{
    setAutoInvalidates(false);
    m_temporaryOffset = delta;
    offsetBy(delta);
}

void KRRLine::discardTemporaryOffset()
{
    offsetBy(Point{-m_temporaryOffset.x, -m_temporaryOffset.y});
    m_temporaryOffset = Point{0, 0};
    setAutoInvalidates(true);
}

// Questions of the renderable machinery.

float KRRLine::opacity() const
{
    const float alpha = m_stroke && m_stroke->color() ? m_stroke->color()->alphaComponent() : 1.0f;
    return KRRRenderable::opacity() * alpha;
}

bool KRRLine::intersectsRect(const Rect& rect)
{
    return KRRLineIntersectsRect(m_tail, m_head, rect);
}

bool KRRLine::containsPoint(Point point)
{
    const float width = m_stroke ? m_stroke->width() : 1.0f;
    const float hitWidth = std::max(width, kLineMinimumHitWidth);
    if (lineBand(m_tail, m_head, hitWidth / 2)->containsPoint(point))
        return true;
    Point tail, head;
    _getTail(&tail, &head, nullptr);
    const float a = angle();
    if (Ref<BezierPath> placed = placedLineEnd(m_tailLineEnd.get(), tail, a + kLineHalfTurn))
        if (placed->containsPoint(point))
            return true;
    if (Ref<BezierPath> placed = placedLineEnd(m_headLineEnd.get(), head, a - kLineHalfTurn))
        if (placed->containsPoint(point))
            return true;
    return false;
}

Rect KRRLine::computeGeometricBounds()
{
    Rect bounds = Rect::makeXYWH(std::min(m_tail.x, m_head.x), std::min(m_tail.y, m_head.y),
                                 std::fabs(m_head.x - m_tail.x), std::fabs(m_head.y - m_tail.y));
    if (bounds.size.width == 0)
        bounds.size.width = 1;
    if (bounds.size.height == 0)
        bounds.size.height = 1;
    return bounds;
}

Rect KRRLine::computeAlignmentBounds()
{
    Point tail, head;
    _getTail(&tail, &head, nullptr);
    const float width = m_stroke ? m_stroke->width() : 1.0f;
    Rect bounds;
    if (m_stroke && m_stroke->drawsOutsideStrokeBounds()) {
        Ref<KRRBezierPath> body = KRRBezierPath::bezierPath();
        body->moveToPoint(head);
        body->lineToPoint(tail);
        m_stroke->applyToBezierPath(*body, false);
        bounds = KRRIntegralRect(boundsIncludingStroke(*body));
    } else {
        bounds = lineBand(tail, head, width / 2)->controlPointBounds();
    }
    const float a = angle();
    const auto lineEndBounds = [&](KRRLineEnd* lineEnd, Point point, float lineEndAngle) {
        Ref<BezierPath> placed = placedLineEnd(lineEnd, point, lineEndAngle);
        if (!placed)
            return;
        Rect r = placed->bounds();
        if (!lineEnd->isFilled())
            r = Rect::makeXYWH(r.minX() - width / 2, r.minY() - width / 2, r.width() + width, r.height() + width);
        if (!r.isEmpty())
            bounds = unionRect(bounds, r);
    };
    lineEndBounds(m_tailLineEnd.get(), tail, a + kLineHalfTurn);
    lineEndBounds(m_headLineEnd.get(), head, a - kLineHalfTurn);
    return bounds;
}

void KRRLine::_getTail(Point* tailOut, Point* headOut, const GraphicsContext* context) const
{
    Point tail = m_tail;
    Point head = m_head;
    const float width = m_stroke ? m_stroke->width() : 1.0f;
    const float length = lineLength();
    Point u{0, 0};
    if (length > 0) {
        const float k = KRRLineEndScaleFactor(width);
        u = Point{(m_head.x - m_tail.x) / length * k, (m_head.y - m_tail.y) / length * k};
    }
    const float tailInset = lineEndInset(m_tailLineEnd.get());
    const float headInset = lineEndInset(m_headLineEnd.get());
    tail = Point{tail.x + tailInset * u.x, tail.y + tailInset * u.y};
    head = Point{head.x - headInset * u.x, head.y - headInset * u.y};

    if (m_defeatsAntialiasing && isAxisAligned()) {
        int pixels = 0;
        if (context) {
            const float scale = m_strokeWidthScales && canvas() ? canvas()->viewScale() : 1.0f;
            pixels = int(m_strokeWidthScales ? KRRRound(width * scale) : KRRRound(width));
            tail = KRRIntegralPoint(KRRContextConvertPointToDeviceSpace(*context, tail));
            head = KRRIntegralPoint(KRRContextConvertPointToDeviceSpace(*context, head));
        } else {
            pixels = int(width);
            tail = KRRIntegralPoint(tail);
            head = KRRIntegralPoint(head);
        }
        if (pixels % 2 != 0) {
            // An odd width is centred on a pixel: across the line always, along it where the cap
            // reaches past the end.
            const bool butt = !m_stroke || m_stroke->cap() == 0;
            const bool horizontal = _isHorizontal();
            const float across = 0.5f;
            const float along = butt ? 0.0f : 0.5f;
            const Point shift = horizontal ? Point{along, across} : Point{across, along};
            tail = KRRAddPoints(tail, shift);
            head = KRRAddPoints(head, shift);
        }
        if (context) {
            tail = KRRContextConvertPointToUserSpace(*context, tail);
            head = KRRContextConvertPointToUserSpace(*context, head);
        }
    }
    if (tailOut)
        *tailOut = tail;
    if (headOut)
        *headOut = head;
}

Ref<BezierPath> KRRLine::placedLineEnd(KRRLineEnd* lineEnd, Point point, float lineEndAngle) const
{
    if (!lineEnd || !lineEnd->path())
        return nullptr;
    const float width = m_stroke ? m_stroke->width() : 1.0f;
    return KRRPlacedLineEndPath(*lineEnd, point, lineEndAngle, width);
}

void KRRLine::_renderLineEndStyle(KRRLineEnd* lineEnd, Point point, float lineEndAngle) const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!lineEnd || !context)
        return;
    const float width = m_stroke ? m_stroke->width() : 1.0f;
    KRRRenderLineEnd(lineEnd, point, lineEndAngle, width);
    context->fillEllipseInRect(Rect::makeXYWH(point.x - width / 2, point.y - width / 2, width, width));
}

void KRRLine::renderIntoContext(GraphicsContext& context)
{
    std::optional<CurrentGraphicsContextScope> current;
    if (GraphicsContext::current() != &context)
        current.emplace(&context, GraphicsContext::currentIsFlipped());
    Point tail, head;
    _getTail(&tail, &head, &context);

    Ref<Color> color;
    if (canvas() && canvas()->rendersBlackAndWhite())
        color = Color::black();
    else if (m_stroke && m_stroke->color())
        color = m_stroke->color()->withAlphaComponent(1.0f);
    else
        color = Color::black();

    context.saveGState();
    KRRSetColor(*color);
    if (m_stroke && m_stroke->shouldRender()) {
        Ref<KRRBezierPath> path = KRRBezierPath::bezierPath();
        path->moveToPoint(tail);
        path->lineToPoint(head);
        Ref<KRRStroke> stroke = m_stroke;
        if (!m_strokeWidthScales) {
            // The same number of device pixels at every zoom.
            const float pixels = KRRRound(m_stroke->width());
            stroke = objectCast<KRRStroke>(m_stroke->copy());
            stroke->setWidth(std::fabs(KRRContextConvertSizeToUserSpace(context, Size{pixels, pixels}).width));
        }
        stroke->applyToBezierPath(*path, false);
        KRRStrokeBezierPath(*path);
    }
    const float a = angle();
    _renderLineEndStyle(m_tailLineEnd.get(), tail, a + kLineHalfTurn);
    _renderLineEndStyle(m_headLineEnd.get(), head, a - kLineHalfTurn);
    context.restoreGState();
}
