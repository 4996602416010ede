#include "KRRLineEnd.h"

#include "KRRBezierPathAdditions.h"
#include "KRRUtility.h"

#include "Color.h"
#include "Format.h"
#include "GraphicsContext.h"
#include "Image.h"

#include <QImage>

#include <typeinfo>

TV_DEFINE_CLASS(KRRLineEnd, Object)

namespace {

Ref<BezierPath> lineEndPolygon(std::initializer_list<Point> points, bool closed)
{
    Ref<BezierPath> path = BezierPath::make();
    appendPolyline(*path, points, closed);
    return path;
}

Ref<BezierPath> lineEndArrowPath()
{
    return lineEndPolygon({{0, 0}, {3, 6}, {6, 0}}, true);
}

Ref<BezierPath> lineEndDiamondPath()
{
    return lineEndPolygon({{3, 0}, {0, 3}, {3, 6}, {6, 3}}, true);
}

Ref<BezierPath> lineEndCirclePath()
{
    return BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0.5f, 0.5f, 5, 5));
}

Ref<BezierPath> lineEndOpenArrowPath()
{
    Ref<BezierPath> path = lineEndPolygon({{0, 0}, {3, 5}, {6, 0}}, false);
    path->moveToPoint({3, 0});
    path->lineToPoint({3, 5});
    return path;
}

} // namespace

KRRLineEnd::KRRLineEnd() : m_path(BezierPath::make()) {}

Ref<KRRLineEnd> KRRLineEnd::make()
{
    return Ref<KRRLineEnd>::adopt(new KRRLineEnd);
}

Ref<KRRLineEnd> KRRLineEnd::create(Ref<BezierPath> path, Point endPoint, bool filled, const QString& identifier,
                                   float scale)
{
    Ref<KRRLineEnd> lineEnd = make();
    lineEnd->m_identifier = identifier;
    lineEnd->m_scale = scale;
    lineEnd->setPath(std::move(path));
    lineEnd->setEndPoint(endPoint);
    lineEnd->setIsFilled(filled);
    return lineEnd;
}

void KRRLineEnd::setPath(Ref<BezierPath> path)
{
    m_path = path ? std::move(path) : BezierPath::make();
}

void KRRLineEnd::setScale(float scale)
{
    // A scale of 0 can only come from a document; the path is then taken to be at its design size.
    const float current = m_scale == 0 ? 1.0f : m_scale;
    const float factor = scale / current;
    AffineTransform transform = AffineTransform::translation(m_endPoint.x, m_endPoint.y);
    transform = concat(AffineTransform::scale(factor, factor), transform);
    transform = concat(AffineTransform::translation(-m_endPoint.x, -m_endPoint.y), transform);
    m_path->transformUsingAffineTransform(transform);
    m_scale = scale;
}

float KRRLineEnd::cutBase() const
{
    const float base = m_path->bounds().maxY() - m_endPoint.y;
    return m_isFilled ? base : base + 0.75f;
}

bool KRRLineEnd::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* lineEnd = dynamic_cast<const KRRLineEnd*>(other);
    if (!lineEnd || typeid(*lineEnd) != typeid(*this))
        return false;
    if (!m_identifier.isNull() && m_identifier == lineEnd->m_identifier)
        return true;
    const bool samePath = m_path == lineEnd->m_path || ::isEqual(*m_path, lineEnd->m_path.get());
    return samePath && m_endPoint == lineEnd->m_endPoint && m_isFilled == lineEnd->m_isFilled;
}

Ref<Object> KRRLineEnd::copy() const
{
    return create(m_path, m_endPoint, m_isFilled, m_identifier, m_scale);
}

QString KRRLineEnd::description() const
{
    return formatString("<KRRLineEnd %p identifier %s end point (%g, %g) %s scale %g>", static_cast<const void*>(this),
                        m_identifier.isNull() ? "(none)" : m_identifier.toUtf8().constData(), double(m_endPoint.x),
                        double(m_endPoint.y), m_isFilled ? "filled" : "stroked", double(m_scale));
}

Ref<KRRLineEnd> KRRLineEnd::lineEndNumber(int number)
{
    switch (number) {
    case 0:
        return simpleArrow();
    case 1:
        return filledCircle();
    case 2:
        return filledDiamond();
    case 3:
        return openArrow();
    case 4:
        return filledArrow();
    case 5:
        return filledSquare();
    case 6:
        return openSquare();
    case 7:
        return openCircle();
    case 8:
        return invertedArrow();
    case 9:
        return line();
    default:
        return nullptr;
    }
}

Ref<KRRLineEnd> KRRLineEnd::lineEndWithIdentifier(const QString& identifier)
{
    for (int number = 0; number < numberOfLineEnds(); ++number) {
        Ref<KRRLineEnd> lineEnd = lineEndNumber(number);
        if (lineEnd->identifier() == identifier)
            return lineEnd;
    }
    return nullptr;
}

Ref<KRRLineEnd> KRRLineEnd::simpleArrow()
{
    return lineEndWithPath(lineEndArrowPath(), {3, 0}, true, QStringLiteral("simple arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::filledCircle()
{
    return lineEndWithPath(lineEndCirclePath(), {3, 0.5f}, true, QStringLiteral("filled circle"));
}

Ref<KRRLineEnd> KRRLineEnd::filledDiamond()
{
    return lineEndWithPath(lineEndDiamondPath(), {3, 0.3314f}, true, QStringLiteral("filled diamond"));
}

Ref<KRRLineEnd> KRRLineEnd::openArrow()
{
    Ref<BezierPath> path = lineEndOpenArrowPath();
    path->setLineJoinStyle(BezierPath::LineJoin::Round);
    return lineEndWithPath(std::move(path), {3, 0}, false, QStringLiteral("open arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::filledArrow()
{
    return lineEndWithPath(lineEndPolygon({{0, 0}, {3, 6}, {6, 0}, {3, 1.5f}}, true), {3, 1.5f}, true,
                           QStringLiteral("filled arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::filledSquare()
{
    return lineEndWithPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0.5f, 0.5f, 5, 5)), {3, 0.5f}, true,
                           QStringLiteral("filled square"));
}

// The open square and the open circle sit 0.8 below their outline, as the bar does, so that the
// stroke they are drawn with clears the line's end.
Ref<KRRLineEnd> KRRLineEnd::openSquare()
{
    return lineEndWithPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(1, 1, 4, 4)), {3, 0.2f}, false,
                           QStringLiteral("open square"));
}

Ref<KRRLineEnd> KRRLineEnd::openCircle()
{
    return lineEndWithPath(lineEndCirclePath(), {3, -0.3f}, false, QStringLiteral("open circle"));
}

Ref<KRRLineEnd> KRRLineEnd::invertedArrow()
{
    return lineEndWithPath(lineEndPolygon({{0, 3}, {3, 0}, {6, 3}}, true), {3, 0.3314f}, true,
                           QStringLiteral("inverted arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::line()
{
    return lineEndWithPath(lineEndPolygon({{0, 0}, {6, 0}}, false), {3, -0.8f}, false, QStringLiteral("line"));
}

Ref<KRRLineEnd> KRRLineEnd::legacySimpleArrow()
{
    return lineEndWithPath(lineEndArrowPath(), {3, 0.1f}, true, QStringLiteral("legacy simple arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::legacyOpenArrow()
{
    return lineEndWithPath(lineEndPolygon({{0, 0}, {3, 5}, {6, 0}}, false), {3, 5}, false,
                           QStringLiteral("legacy open arrow"));
}

Ref<KRRLineEnd> KRRLineEnd::legacyFilledCircle()
{
    return lineEndWithPath(lineEndCirclePath(), {3, 3}, true, QStringLiteral("legacy filled circle"));
}

Ref<KRRLineEnd> KRRLineEnd::legacyFilledDiamond()
{
    return lineEndWithPath(lineEndDiamondPath(), {3, 1}, true, QStringLiteral("legacy filled diamond"));
}

Ref<KRRLineEnd> KRRLineEnd::p_updatedLineEnd()
{
    if (!m_identifier.isNull())
        return Ref<KRRLineEnd>::retain(this);
    const std::pair<Ref<KRRLineEnd> (*)(), Ref<KRRLineEnd> (*)()> upgrades[] = {
        {legacySimpleArrow, simpleArrow},
        {legacyOpenArrow, openArrow},
        {legacyFilledCircle, filledCircle},
        {legacyFilledDiamond, filledDiamond},
    };
    for (const auto& [legacy, current] : upgrades) {
        if (isEqual(legacy().get()))
            return current();
    }
    return Ref<KRRLineEnd>::retain(this);
}

Ref<KRRLineEnd> KRRLineEnd::legacyLineEnd()
{
    if (m_identifier == QLatin1String("simple arrow"))
        return legacySimpleArrow();
    if (m_identifier == QLatin1String("open arrow"))
        return legacyOpenArrow();
    if (m_identifier == QLatin1String("filled circle"))
        return legacyFilledCircle();
    if (m_identifier == QLatin1String("filled diamond"))
        return legacyFilledDiamond();
    return Ref<KRRLineEnd>::retain(this);
}

Ref<Image> KRRLineEnd::imageForLine(const KRRLineEnd& lineEnd, bool onRight)
{
    QImage bitmap(27, 11, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&bitmap);
        CurrentGraphicsContextScope scope(context.get(), false);
        context->setAlpha(0.7f);
        context->beginTransparencyLayer();
        KRRSetColor(*Color::black());
        if (onRight) {
            context->scaleCTM(-1, 1);
            context->translateCTM(-27, 0);
        }
        context->translateCTM(3, 1);
        if (!lineEnd.isFilled())
            context->translateCTM(0.5f, 0);
        context->scaleCTM(1.5f, 1.5f);
        const Rect bounds = lineEnd.path()->bounds();
        context->translateCTM(bounds.minY() + bounds.height(), 0);
        context->rotateCTM(float(KRR_2PI / 4));
        if (lineEnd.isFilled()) {
            context->fillPath(*lineEnd.path());
        } else {
            Ref<Object> copy = lineEnd.path()->copy();
            auto* outline = static_cast<BezierPath*>(copy.get());
            outline->setLineWidth(0);
            context->setLineAttributes(*outline);
            context->strokePath(*outline);
        }
        Ref<BezierPath> stem = BezierPath::make();
        stem->moveToPoint({lineEnd.endPoint().x, lineEnd.endPoint().y + 1});
        stem->lineToPoint({lineEnd.endPoint().x, -27});
        stem->setLineWidth(0);
        context->setLineAttributes(*stem);
        context->strokePath(*stem);
        context->endTransparencyLayer();
    }
    return Image::make(bitmap);
}
