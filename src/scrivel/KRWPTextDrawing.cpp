#include "KRWPTextDrawing.h"

#include "KRWPFontResolution.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRShadow.h"
#include "KRRUtility.h"

#include "Color.h"
#include "Font.h"
#include "FontManager.h"
#include "GlyphDrawing.h"
#include "BezierPath.h"
#include "DrawingQt.h"
#include "GraphicsContext.h"

#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

void KRWPSetupShadow(const KRRShadow* shadow, bool blackAndWhite, float viewScale)
{
    if (!shadow || !GraphicsContext::current())
        return;
    if (blackAndWhite) {
        const Ref<KRRShadow> grey = shadow->desaturatedShadow();
        KRRSetupShadow(*grey, viewScale);
        return;
    }
    KRRSetupShadow(*shadow, viewScale);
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

bool IsAxisAligned(const AffineTransform& transform)
{
    return transform.m12 == 0 && transform.m21 == 0;
}
