#include "GlyphDrawing.h"

#include "DrawingQt.h"
#include "FontManager.h"
#include "GraphicsContext.h"

#include "Font.h"

#include <QFile>
#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <mutex>

namespace {

// The bytes of each face's file, read once: a raw font is made from them at every size.
QByteArray glyphDrawingFontData(const QString& path)
{
    static std::mutex lock;
    static QHash<QString, QByteArray>* files = new QHash<QString, QByteArray>;
    std::lock_guard guard(lock);
    auto found = files->constFind(path);
    if (found != files->constEnd())
        return *found;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    files->insert(path, bytes);
    return bytes;
}

QRawFont glyphDrawingRawFont(const Font& font, QFont::HintingPreference hinting = QFont::PreferDefaultHinting)
{
    QString path;
    int index = 0;
    if (!FontManager::shared().fontFile(font.fontName(), &path, &index))
        return QRawFont();
    const QByteArray data = glyphDrawingFontData(path);
    if (data.isEmpty())
        return QRawFont();
    return QRawFont(data, qreal(font.pointSize()), hinting);
}

} // namespace

void drawGlyphs(GraphicsContext& context, const Font& font, const std::uint16_t* glyphs, const Point* positions,
                std::size_t count, bool flipped)
{
    if (count == 0)
        return;
    const QRawFont raw = glyphDrawingRawFont(font);
    if (!raw.isValid())
        return;
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < count; ++i) {
        // Outlines come with y growing downwards from the baseline.
        QPainterPath outline = raw.pathForGlyph(glyphs[i]);
        if (outline.isEmpty())
            continue;
        QTransform place;
        place.translate(positions[i].x, positions[i].y);
        if (!flipped)
            place.scale(1, -1);
        all.addPath(place.map(outline));
    }
    if (all.isEmpty())
        return;
    const Ref<BezierPath> path = fromQPainterPath(all);
    context.fillPath(*path, BezierPath::WindingRule::NonZero);
}

QPainterPath outlineOfGlyph(const Font& font, std::uint16_t glyph)
{
    const QRawFont raw = glyphDrawingRawFont(font, QFont::PreferNoHinting);
    return raw.isValid() ? raw.pathForGlyph(glyph) : QPainterPath();
}

Rect boundingRectOfGlyph(const Font& font, std::uint16_t glyph)
{
    const QRawFont raw = glyphDrawingRawFont(font);
    if (!raw.isValid())
        return Rect::zero();
    const QRectF box = raw.boundingRect(glyph);
    return Rect::makeXYWH(float(box.x()), float(box.y()), float(box.width()), float(box.height()));
}

float advanceOfGlyph(const Font& font, std::uint16_t glyph)
{
    const QRawFont raw = glyphDrawingRawFont(font);
    if (!raw.isValid())
        return 0;
    const quint32 index = glyph;
    QPointF advance;
    if (!raw.advancesForGlyphIndexes(&index, &advance, 1))
        return 0;
    return float(advance.x());
}

void glyphsForCharacters(const Font& font, const char16_t* characters, std::uint16_t* glyphs, std::size_t count)
{
    std::fill(glyphs, glyphs + count, std::uint16_t(0));
    const QRawFont raw = glyphDrawingRawFont(font);
    if (!raw.isValid())
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const bool pair = QChar::isHighSurrogate(characters[i]) && i + 1 < count && QChar::isLowSurrogate(characters[i + 1]);
        const char32_t c = pair ? QChar::surrogateToUcs4(characters[i], characters[i + 1]) : characters[i];
        if (raw.supportsCharacter(c)) {
            QChar units[2];
            int length = 0;
            if (pair) {
                units[0] = QChar(characters[i]);
                units[1] = QChar(characters[i + 1]);
                length = 2;
            } else {
                units[0] = QChar(characters[i]);
                length = 1;
            }
            quint32 index[2] = {0, 0};
            int found = 2;
            if (raw.glyphIndexesForChars(units, length, index, &found) && found >= 1)
                glyphs[i] = std::uint16_t(index[0]);
        }
        if (pair)
            ++i;
    }
}
