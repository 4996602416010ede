#include "KRRStroke.h"

#include "KRRCanvas.h"
#include "KRRColorAdditions.h"
#include "KRRLineEnd.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "KRUAssert.h"

#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <cmath>

TV_DEFINE_CLASS(KRRStroke, Object)

namespace {

BezierPath::LineCap strokeLineCapOf(unsigned cap)
{
    switch (cap) {
    case 1:
        return BezierPath::LineCap::Round;
    case 2:
        return BezierPath::LineCap::Square;
    default:
        return BezierPath::LineCap::Butt;
    }
}

BezierPath::LineJoin strokeLineJoinOf(unsigned join)
{
    switch (join) {
    case 1:
        return BezierPath::LineJoin::Round;
    case 2:
        return BezierPath::LineJoin::Bevel;
    default:
        return BezierPath::LineJoin::Miter;
    }
}

/// Whether the canvas (none counts as drawing straight to the screen) prints.
bool strokeCanvasPrints(const KRRCanvas* canvas)
{
    return canvas && canvas->renderingDestination() == KRRRenderingDestinationNonScreen;
}

} // namespace

KRRStroke::KRRStroke()
    : m_color(Color::black())
    , m_pattern(KRRStrokePattern::solidPattern())
{
}

Ref<KRRStroke> KRRStroke::make()
{
    return Ref<KRRStroke>::adopt(new KRRStroke);
}

Ref<KRRStroke> KRRStroke::makeBlank() const
{
    return make();
}

Ref<KRRStroke> KRRStroke::create(const Color* color, float width, unsigned cap, unsigned join,
                                 const KRRStrokePattern* pattern)
{
    Ref<KRRStroke> stroke = make();
    stroke->setColor(color);
    stroke->setWidth(width);
    stroke->setCap(cap);
    stroke->setJoin(join);
    stroke->setPattern(pattern);
    stroke->setMiterLimit(4.0f);
    return stroke;
}

Ref<KRRStroke> KRRStroke::strokeWithColor(const Color* color, float width)
{
    return create(color, width, 0, 0, KRRStrokePattern::solidPattern().get());
}

Ref<KRRStroke> KRRStroke::emptyStroke()
{
    Ref<KRRStroke> stroke = make();
    stroke->setPattern(KRRStrokePattern::emptyPattern().get());
    return stroke;
}

void KRRStroke::setColor(const Color* color)
{
    KRU_ASSERT(color, "nil stroke color is invalid");
    m_color = Ref<Color>::retain(const_cast<Color*>(color));
}

void KRRStroke::setPattern(const KRRStrokePattern* pattern)
{
    KRU_ASSERT(pattern, "nil stroke pattern is invalid");
    const bool was = isRoundDash();
    m_pattern = Ref<KRRStrokePattern>::retain(const_cast<KRRStrokePattern*>(pattern));
    const bool now = m_pattern && m_pattern->isRoundDash();
    if (now && !was)
        setCap(1);
    else if (!now && was)
        setCap(0);
}

void KRRStroke::setPropertiesFromStroke(const KRRStroke& other)
{
    setColor(other.m_color.get());
    setWidth(other.m_width);
    setCap(other.m_cap);
    setJoin(other.m_join);
    setMiterLimit(other.m_miterLimit);
    Ref<KRRStrokePattern> pattern
        = other.m_pattern ? objectCast<KRRStrokePattern>(other.m_pattern->copy()) : Ref<KRRStrokePattern>();
    setPattern(pattern.get());
}

bool KRRStroke::isRoundDash() const
{
    return m_pattern && m_pattern->isRoundDash() && m_cap == 1;
}

bool KRRStroke::isDash() const
{
    return m_pattern && m_pattern->isDash() && m_cap != 1;
}

float KRRStroke::dashSpacing() const
{
    return m_pattern && m_pattern->count() == 2 ? m_pattern->pattern()[1] : 0.0f;
}

bool KRRStroke::isNullStroke() const
{
    return m_pattern && m_pattern->patternType() == KRRStrokePatternTypeEmpty;
}

bool KRRStroke::supportsColor() const
{
    return !isNullStroke();
}

bool KRRStroke::supportsWidth() const
{
    return !isNullStroke();
}

bool KRRStroke::shouldRender() const
{
    return m_width > 0 && !isNullStroke();
}

Ref<KRRLineEnd> KRRStroke::strokeLineEnd(KRRLineEnd* lineEnd) const
{
    if (!lineEnd)
        return {};
    const QString identifier = lineEnd->identifier();
    const qsizetype colon = identifier.indexOf(u':');
    if (identifier.isNull() || colon < 0)
        return Ref<KRRLineEnd>::retain(lineEnd);
    return KRRLineEnd::lineEndWithIdentifier(identifier.mid(colon + 1));
}

// Painting.

Ref<Color> KRRStroke::colorToPaint(const KRRShape& shape) const
{
    const KRRCanvas* canvas = shape.canvas();
    if (canvas && canvas->rendersBlackAndWhite())
        return Color::black();
    // A transparent stroke still goes to the screen and to compositor layers (it may take part in
    // a blend), but not onto paper.
    if (m_color && m_color->alphaComponent() == 0 && strokeCanvasPrints(canvas))
        return {};
    return m_color;
}

void KRRStroke::paintShape(KRRShape& shape)
{
    KRRCanvas* canvas = shape.canvas();
    if (!shouldRender())
        return;
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const bool eraseAfter = canvas && canvas->renderingDestination() == KRRRenderingDestinationCompositor
        && canvas->usesCompositor();
    BezierPath* outline = shape.transformedPath();
    if (shape.wantsInteriorStroke() && outline && (!eraseAfter || shape.forceClipFirstForInteriorStroke()))
        addClipBezierPath(*outline);
    Ref<Color> color = colorToPaint(shape);
    if (!color)
        return;
    KRRSetColor(*color);
    if (Ref<BezierPath> stroked = shape.clippedStrokedPath())
        KRRStrokeBezierPath(*stroked);

    if (!(eraseAfter && m_width > 0.5f && shape.wantsInteriorStroke() && !shape.forceClipFirstForInteriorStroke())
        || !outline)
        return;
    // On a compositor layer the interior stroke is drawn whole and then cut back to the inside of
    // the outline: everything between the outline and a frame well outside it is cleared.
    Ref<BezierPath> outside = objectCast<BezierPath>(outline->copy());
    const Rect r = insetRect(shape.alignmentBounds(), -(m_width + 10), -(m_width + 10));
    outside->moveToPoint({r.minX(), r.minY()});
    outside->lineToPoint({r.maxX(), r.minY()});
    outside->lineToPoint({r.maxX(), r.maxY()});
    outside->lineToPoint({r.minX(), r.maxY()});
    outside->closePath();
    outside->setWindingRule(BezierPath::WindingRule::EvenOdd);
    context->saveGState();
    context->clipToPath(*outside, BezierPath::WindingRule::EvenOdd);
    context->clearRect(r);
    context->restoreGState();
}

void KRRStroke::paintRect(const Rect& rect)
{
    paintPath(*BezierPath::bezierPathWithRect(rect));
}

void KRRStroke::paintPath(const BezierPath& path)
{
    Ref<BezierPath> copy = objectCast<BezierPath>(path.copy());
    Ref<KRRShape> shape = KRRShape::make();
    shape->setAutoInvalidates(false);
    shape->setPath(copy.get());
    shape->setStroke(this);
    paintShape(*shape);
}

void KRRStroke::paintShapeWithoutAlpha(KRRShape& shape)
{
    Ref<Color> saved = m_color;
    if (m_color)
        m_color = m_color->withAlphaComponent(1.0f);
    paintShape(shape);
    m_color = std::move(saved);
}

void KRRStroke::paintShapeWithNormalClip(KRRShape& shape)
{
    if (shape.wantsInteriorStroke())
        shape.clip();
    if (!shouldRender())
        return;
    const KRRCanvas* canvas = shape.canvas();
    if (canvas && canvas->rendersBlackAndWhite()) {
        KRRSetColor(*Color::black());
    } else {
        if (!m_color || m_color->alphaComponent() == 0)
            return;
        KRRSetColor(*m_color);
    }
    BezierPath* outline = shape.transformedPath();
    if (!outline)
        return;
    Ref<BezierPath> copy = objectCast<BezierPath>(outline->copy());
    applyToBezierPath(*copy, shape.wantsInteriorStroke());
    KRRStrokeBezierPath(*copy);
}

void KRRStroke::applyToBezierPath(BezierPath& path, bool insideStroke) const
{
    path.setLineWidth(insideStroke ? m_width * 2 : m_width);
    path.setLineCapStyle(strokeLineCapOf(m_cap));
    path.setLineJoinStyle(strokeLineJoinOf(m_join));
    path.setMiterLimit(m_miterLimit);
    if (m_pattern)
        m_pattern->applyToBezierPath(path, m_width);
}

BezierPath& KRRStroke::strokedPath(BezierPath& path, bool insideStroke) const
{
    applyToBezierPath(path, insideStroke);
    return path;
}

void KRRStroke::applyToCGContext(GraphicsContext& context) const
{
    context.setLineWidth(m_width);
    context.setLineCap(strokeLineCapOf(m_cap));
    context.setLineJoin(strokeLineJoinOf(m_join));
    context.setMiterLimit(m_miterLimit);
    if (m_pattern)
        m_pattern->applyToCGContext(context, m_width);
}

void KRRStroke::applyInteriorWrapPropertiesToBezierPath(BezierPath& path, bool insideStroke) const
{
    applyToBezierPath(path, insideStroke);
}

void KRRStroke::drawSwatchInRect(const Rect& rect) const
{
    if (m_color)
        ::paintRect(*m_color, rect);
}

// Comparison.

bool KRRStroke::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto& stroke = static_cast<const KRRStroke&>(*other);
    if (supportsWidth() && m_width != stroke.m_width)
        return false;
    if (supportsLineOptions()
        && (m_cap != stroke.m_cap || m_join != stroke.m_join || m_miterLimit != stroke.m_miterLimit))
        return false;
    if (supportsPattern() && m_pattern.get() != stroke.m_pattern.get()
        && !(m_pattern && m_pattern->isEqual(stroke.m_pattern.get())))
        return false;
    if (supportsColor()) {
        if (!m_color || !stroke.m_color)
            return !m_color && !stroke.m_color;
        return isEquivalent(*m_color, stroke.m_color.get());
    }
    return true;
}

std::size_t KRRStroke::hash() const
{
    std::uint32_t h = supportsColor() && m_color ? std::uint32_t(m_color->hash()) : 0;
    if (supportsWidth())
        h = KRRStrokeHashFold(h, m_width);
    if (supportsLineOptions()) {
        h = KRRStrokeHashFold(h, std::uint32_t(m_cap));
        h = KRRStrokeHashFold(h, std::uint32_t(m_join));
        h = KRRStrokeHashFold(h, m_miterLimit);
    }
    if (supportsPattern() && m_pattern)
        h = KRRStrokeHashFold(h, std::uint32_t(m_pattern->hash()));
    return h;
}

QString KRRStroke::description() const
{
    return formatted("%@ (%p) color: %@ width: %f cap: %u join: %u miter limit: %f pattern: %@", objectClass().name(),
                     static_cast<const void*>(this), m_color ? m_color->description() : QStringLiteral("none"),
                     double(m_width), m_cap, m_join, double(m_miterLimit),
                     m_pattern ? m_pattern->description() : QStringLiteral("none"));
}

Ref<Object> KRRStroke::copy() const
{
    Ref<KRRStroke> result = makeBlank();
    result->setPropertiesFromStroke(*this);
    return result;
}

// Line widths.

void _KRRSetLineWidth(GraphicsContext& context, float width)
{
    if (context.drawsToScreen() && width == 0) {
        // One device pixel measured back in user space: the length of the inverse transform
        // applied to a unit vector. Under a rotation the sum of the inverse's first column would be
        // negative (a half turn) or too long (45 degrees).
        const Size pixel = context.convertSizeToUserSpace({1, 0});
        width = float(std::hypot(double(pixel.width), double(pixel.height)));
    }
    context.setLineWidth(width);
}

void KRRStrokeBezierPath(const BezierPath& path)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setLineAttributes(path);
    _KRRSetLineWidth(*context, path.lineWidth());
    context->strokePath(path);
    context->restoreGState();
}
