#include "KRWPTextDrawing.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFontResolution.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRShadow.h"
#include "KRRUtility.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Color.h"
#include "Font.h"
#include "FontManager.h"
#include "Number.h"
#include "GlyphDrawing.h"
#include "BezierPath.h"
#include "DrawingQt.h"
#include "GraphicsContext.h"
#include "Screen.h"

#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

Ref<KRRShadow> KRWPFixShadow(const KRRShadow* shadow, bool desaturate)
{
    if (!shadow)
        return nullptr;
    Ref<KRRShadow> fixed = desaturate ? shadow->desaturatedShadow() : Ref<KRRShadow>::retain(const_cast<KRRShadow*>(shadow));
    const GraphicsContext* context = GraphicsContext::current();
    if (fixed && context && context->ctm().m22 > 0) {
        fixed = KRRShadow::create(-fixed->angle(), fixed->offset(), fixed->radius(), fixed->opacity(),
                                  fixed->color().get(), fixed->enabled());
    }
    return fixed;
}

void KRWPSetupShadow(const KRRShadow* shadow, bool blackAndWhite, float viewScale)
{
    if (!shadow || !GraphicsContext::current())
        return;
    const Ref<KRRShadow> fixed = KRWPFixShadow(shadow, blackAndWhite);
    if (fixed)
        KRRSetupShadow(*fixed, viewScale);
}

std::vector<KRWPFontSubstitutedRun> KRWPSubstitutedRunsForString(const QString& string, const Font* font,
                                                                 std::vector<Ref<Font>>* fonts, float* width)
{
    std::vector<KRWPFontSubstitutedRun> runs;
    float x = 0;
    if (font && !string.isEmpty()) {
        const auto* text = reinterpret_cast<const char16_t*>(string.utf16());
        const std::size_t length = std::size_t(string.size());
        std::vector<std::uint16_t> glyphs(length);
        KRWPFontGetGlyphsForUnichars(font, text, glyphs.data(), length);
        for (std::size_t i = 0; i < length; ++i) {
            const bool pair = QChar::isHighSurrogate(text[i]) && i + 1 < length && QChar::isLowSurrogate(text[i + 1]);
            const char32_t character = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i]);
            const Font* runFont = font;
            std::uint16_t glyph = glyphs[i];
            if (glyph == 0) {
                // The first font like this one that has the character stands in for it.
                Ref<Font> substitute = FontManager::shared().fontCoveringCharacter(*font, character);
                if (substitute) {
                    std::uint16_t substituted[2] = {0, 0};
                    KRWPFontGetGlyphsForUnichars(substitute.get(), text + i, substituted, pair ? 2 : 1);
                    if (substituted[0] != 0) {
                        glyph = substituted[0];
                        fonts->push_back(substitute);
                        runFont = fonts->back().get();
                    }
                }
            }
            if (runs.empty() || !runs.back().font->isEqual(runFont))
                runs.push_back({runFont, {}, {}});
            runs.back().glyphs.push_back(glyph);
            runs.back().positions.push_back(x);
            x += advanceOfGlyph(*runFont, glyph);
            if (pair)
                ++i;
        }
    }
    if (width)
        *width = x;
    return runs;
}

void KRWPDrawStringWithFontSubstitution(const QString& string, float x, float baseline, const Font* font,
                                        const Color* color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !font || string.isEmpty())
        return;
    std::vector<Ref<Font>> fonts;
    const std::vector<KRWPFontSubstitutedRun> runs = KRWPSubstitutedRunsForString(string, font, &fonts, nullptr);
    context->saveGState();
    context->setFillColor(color ? *color : *Color::black());
    const bool flipped = GraphicsContext::currentIsFlipped();
    for (const KRWPFontSubstitutedRun& run : runs) {
        std::vector<Point> points;
        points.reserve(run.positions.size());
        for (float position : run.positions)
            points.push_back(Point::make(x + position, baseline));
        drawGlyphs(*context, *run.font, run.glyphs.data(), points.data(), run.glyphs.size(), flipped);
    }
    context->restoreGState();
}

void KRWPStrokeGlyphs(GraphicsContext& context, const Font& font, const std::uint16_t* glyphs, const Point* positions,
                      std::size_t count, bool flipped)
{
    QString path;
    int index = 0;
    if (count == 0 || !FontManager::shared().fontFile(font.fontName(), &path, &index))
        return;
    const QRawFont raw(path, font.pointSize(), QFont::PreferNoHinting);
    if (!raw.isValid())
        return;
    QPainterPath outlines;
    for (std::size_t i = 0; i < count; ++i) {
        // Glyph outlines run downwards from the baseline; a context whose y grows upwards takes
        // them mirrored.
        QTransform place;
        place.translate(positions[i].x, positions[i].y);
        if (!flipped)
            place.scale(1, -1);
        outlines.addPath(place.map(raw.pathForGlyph(glyphs[i])));
    }
    const Ref<BezierPath> bezier = fromQPainterPath(outlines);
    if (bezier)
        context.strokePath(*bezier);
}

Rect KRWPStringGlyphBounds(const QString& string, const Font* font)
{
    std::vector<Ref<Font>> fonts;
    const std::vector<KRWPFontSubstitutedRun> runs = KRWPSubstitutedRunsForString(string, font, &fonts, nullptr);
    QRectF bounds;
    for (const KRWPFontSubstitutedRun& run : runs) {
        QString path;
        int index = 0;
        if (!FontManager::shared().fontFile(run.font->fontName(), &path, &index))
            continue;
        // Measured at 72 dots per inch, so a pixel is a point.
        const QRawFont raw(path, run.font->pointSize(), QFont::PreferNoHinting);
        if (!raw.isValid())
            continue;
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const QRectF box = raw.boundingRect(run.glyphs[i]);
            if (box.isEmpty())
                continue;
            bounds = bounds.united(box.translated(run.positions[i], 0));
        }
    }
    if (bounds.isEmpty())
        return {};
    return Rect::makeXYWH(float(bounds.x()), float(bounds.y()), float(bounds.width()), float(bounds.height()));
}

void StrokeLine(float x1, float y1, float x2, float y2, float width)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setLineWidth(width);
    context->strokeLine(Point::make(x1, y1), Point::make(x2, y2));
}

Rect KRWPIntegralRect(const Rect& rect)
{
    const Point a = KRRIntegralPoint(rect.origin);
    const Point b = KRRIntegralPoint(Point::make(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height));
    return Rect::makeXYWH(a.x, a.y, b.x - a.x, b.y - a.y);
}

void KRWPFrameRectWithWidth(GraphicsContext& context, const Rect& rect, float width)
{
    const float w = std::min({width, rect.size.width / 2, rect.size.height / 2});
    if (!(w > 0))
        return;
    context.fillRect(Rect::makeXYWH(rect.minX(), rect.minY(), rect.size.width, w));
    context.fillRect(Rect::makeXYWH(rect.minX(), rect.maxY() - w, rect.size.width, w));
    context.fillRect(Rect::makeXYWH(rect.minX(), rect.minY() + w, w, rect.size.height - 2 * w));
    context.fillRect(Rect::makeXYWH(rect.maxX() - w, rect.minY() + w, w, rect.size.height - 2 * w));
}

Rect KRWPRoundRectToDevicePixels(const GraphicsContext* context, const Rect& rect)
{
    if (!context)
        return rect;
    Point a = context->convertPointToDeviceSpace(rect.origin);
    Point b = context->convertPointToDeviceSpace(Point::make(rect.origin.x + rect.size.width,
                                                             rect.origin.y + rect.size.height));
    a = Point::make(std::round(a.x), std::round(a.y));
    b = Point::make(std::round(b.x), std::round(b.y));
    // Half a pixel inwards on both axes, whichever way the device axes run.
    const float dx = b.x >= a.x ? 0.5f : -0.5f;
    const float dy = b.y >= a.y ? 0.5f : -0.5f;
    a = context->convertPointToUserSpace(Point::make(a.x + dx, a.y + dy));
    b = context->convertPointToUserSpace(Point::make(b.x - dx, b.y - dy));
    return Rect::makeXYWH(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool IsAxisAligned(const AffineTransform& transform)
{
    // In double, so that the quarter turns a float sine and cosine give come out whole.
    const double a = transform.m11;
    const double b = transform.m12;
    const double c = transform.m21;
    const double d = transform.m22;
    // A flipped transform is measured from its mirror image.
    const bool flips = a * d < 0 || b * c > 0;
    const float angle = float((flips ? std::atan2(-b, -a) : std::atan2(b, a)) * 180.0 / M_PI);
    const float whole = std::round(angle);
    return angle == whole && std::fmod(whole, 90.0f) == 0;
}

void KRWPDrawFastTextWithAlignments(const char16_t* characters, std::uint32_t count, const Rect& rect,
                                    KRWPParagraphStyle* paragraphStyle, unsigned naturalAlignment,
                                    int verticalAlignment, float antialiasThreshold)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !paragraphStyle)
        return;
    const Ref<Font> font = KRWPFastFindFontForStyle(nullptr, paragraphStyle, 100);
    if (!font)
        return;
    const Ref<Object> colorValue = paragraphStyle->valueForProperty(KRWPFontColorProperty());
    const auto* color = dynamic_cast<const Color*>(colorValue.get());
    const Ref<Object> alignmentValue = paragraphStyle->valueForProperty(KRWPAlignmentProperty());
    const auto* alignmentNumber = dynamic_cast<const Number*>(alignmentValue.get());
    unsigned alignment = alignmentNumber ? alignmentNumber->unsignedIntValue() : 0;
    if (alignment == 4)
        alignment = naturalAlignment;

    const KRWPHeightInfo heights = KRWPFontHeightInfoForFont(font.get());
    float baseline = heights.mAscent + heights.mLeadingAbove;
    const float room = rect.size.height - (heights.mDescent + baseline);
    switch (verticalAlignment) {
    case 0:
        break;
    case 1:
        if (room > 0)
            baseline += room / 2;
        break;
    case 2:
        if (room > 0)
            baseline += room;
        break;
    default:
        KRULog(1, "Unsupported vertical alignment");
        break;
    }

    std::vector<std::uint16_t> glyphs(count);
    KRWPFontGetGlyphsForUnichars(font.get(), characters, glyphs.data(), count);
    std::vector<float> advances(count);
    float width = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        advances[i] = advanceOfGlyph(*font, glyphs[i]);
        width += advances[i];
    }
    float offset = 0;
    if (alignment == 1 || alignment == 2) {
        offset = std::max(rect.size.width - width, 0.0f);
        if (alignment == 2)
            offset /= 2;
    }

    context->saveGState();
    // Small type reads better without antialiasing; the state restored below brings it back.
    if (font->pointSize() <= antialiasThreshold && context->shouldAntialias())
        context->setShouldAntialias(false);
    context->setFillColor(color ? *color : *Color::black());
    const float y = KRRRound(rect.origin.y + baseline);
    std::vector<Point> points;
    std::vector<std::uint16_t> drawn;
    points.reserve(count);
    drawn.reserve(count);
    float x = rect.origin.x + offset;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The low half of a surrogate pair holds no glyph of its own.
        if (glyphs[i] != 0 || !(QChar::isLowSurrogate(characters[i]) && i > 0)) {
            drawn.push_back(glyphs[i]);
            points.push_back(Point::make(x, y));
        }
        x += advances[i];
    }
    drawGlyphs(*context, *font, drawn.data(), points.data(), drawn.size(), GraphicsContext::currentIsFlipped());
    context->restoreGState();
}

Point coreGraphicsScreenPointForAmbrelScreenPoint(Point point)
{
    const std::vector<Ref<Screen>> screens = Screen::screens();
    if (screens.empty()) {
        KRU_CFAIL("No screens.");
        return point;
    }
    const Rect frame = screens.front()->frame();
    return Point::make(point.x, frame.origin.y + frame.size.height - point.y);
}

namespace {

/// One glyph of laid-out text: its font, identifier and baseline origin in the container.
struct PlacedGlyph {
    Ref<Font> font;
    std::uint16_t glyph = 0;
    Point origin;
};

/// The glyphs of the first container of the storage's first layout manager, character by
/// character up to the storage's last.
std::vector<PlacedGlyph> placedGlyphsOfFirstContainer(KRWPStorage* storage)
{
    std::vector<PlacedGlyph> placed;
    KRWPController* controller = storage ? storage->controller() : nullptr;
    KRWPLayoutManager* manager = controller ? controller->firstLayoutManager() : nullptr;
    KRWPContainer* container = manager && manager->containerCount() > 0 ? manager->containerAtIndex(0) : nullptr;
    if (!container)
        return placed;
    const std::uint32_t length = storage->length();
    const float left = container->frameBounds().origin.x;
    for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
        const Range range = line->range();
        for (std::uint32_t c = range.location; c < range.max() && c < length; ++c) {
            const std::uint32_t index = line->glyphIndexForCharIndex(c);
            if (index >= line->glyphVector().size())
                continue;
            const KRWPGlyphRecord& record = line->glyphVector()[index];
            if (!record.hasGlyph() || record.offset != c - range.location)
                continue;
            Ref<Font> font = record.font;
            if (!font) {
                Range run{c, 0};
                const auto* character = dynamic_cast<const KRSStyle*>(storage->characterStyleAtCharIndex(c, &run));
                font = KRWPFastFindFontForStyle(character, manager->getParagraphStyleAtCharIndex(c),
                                                container->scaleTextPercent());
            }
            if (font)
                placed.push_back({font, record.glyph, Point::make(left + record.x, line->baseline())});
        }
    }
    return placed;
}

} // namespace

Ref<BezierPath> KRWPOutlineTextInStorage(KRWPStorage* storage)
{
    QPainterPath outlines;
    for (const PlacedGlyph& glyph : placedGlyphsOfFirstContainer(storage))
        outlines.addPath(outlineOfGlyph(*glyph.font, glyph.glyph).translated(glyph.origin.x, glyph.origin.y));
    Ref<BezierPath> path = fromQPainterPath(outlines);
    return path ? path : BezierPath::make();
}

Ref<BezierPath> KRWPDrawAlongPathTextInStorage(const BezierPath& path, KRWPStorage* storage)
{
    // The path as segments with the distance from its start at each point.
    std::vector<Point> points;
    const Ref<BezierPath> flat = path.bezierPathByFlatteningPath();
    Point subpathStart;
    for (std::size_t i = 0; flat && i < flat->elementCount(); ++i) {
        const BezierPath::Element& element = flat->elementAtIndex(i);
        if (element.type == BezierPath::ElementType::ClosePath) {
            points.push_back(subpathStart);
            continue;
        }
        if (element.type == BezierPath::ElementType::MoveTo)
            subpathStart = element.points[0];
        points.push_back(element.points[0]);
    }
    std::vector<double> distances(points.size(), 0);
    for (std::size_t i = 1; i < points.size(); ++i)
        distances[i] = distances[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);

    QPainterPath placed;
    placed.moveTo(0, 0);
    double distance = 0;
    float previousHalf = -1;
    std::size_t segment = 1;
    for (const PlacedGlyph& glyph : placedGlyphsOfFirstContainer(storage)) {
        const QPainterPath outline = outlineOfGlyph(*glyph.font, glyph.glyph);
        const float half = float(outline.boundingRect().width() / 2);
        distance += previousHalf < 0 ? half : 8 + previousHalf + half;
        previousHalf = half;
        while (segment < points.size() && distances[segment] < distance)
            ++segment;
        if (segment >= points.size())
            break;
        const Point from = points[segment - 1];
        const Point to = points[segment];
        const double length = distances[segment] - distances[segment - 1];
        const double t = length > 0 ? (distance - distances[segment - 1]) / length : 0;
        const double x = from.x + (to.x - from.x) * t;
        const double y = from.y + (to.y - from.y) * t;
        QTransform place;
        place.translate(x, y);
        place.rotateRadians(std::atan2(to.y - from.y, to.x - from.x));
        place.translate(-half, 0);
        placed.addPath(place.map(outline));
    }
    Ref<BezierPath> result = fromQPainterPath(placed);
    return result ? result : BezierPath::make();
}
