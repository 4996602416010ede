#include "FontMetrics.h"

#include "FontManager.h"
#include "FontTableFields.h"

#include "Font.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// A face's measures in its own units, read once per face: the typesetter asks for them for every
// run of every line.
struct FontMetricsFace {
    std::uint16_t unitsPerEm = 1000;
    int ascender = 0;
    int descender = 0;
    int lineGap = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
    int capHeight = 0;
    int xHeight = 0;
};

bool fontMetricsReadFace(const QString& name, FontMetricsFace* face)
{
    const FontManager& manager = FontManager::shared();
    const QByteArray head = manager.fontTable(name, "head");
    const QByteArray hhea = manager.fontTable(name, "hhea");
    if (head.size() < 20 || hhea.size() < 10)
        return false;
    face->unitsPerEm = std::uint16_t(fontTableUInt16(head, 18));
    if (face->unitsPerEm == 0)
        face->unitsPerEm = 1000;
    face->ascender = fontTableInt16(hhea, 4);
    face->descender = fontTableInt16(hhea, 6);
    face->lineGap = fontTableInt16(hhea, 8);
    const QByteArray post = manager.fontTable(name, "post");
    if (post.size() >= 12) {
        face->underlinePosition = fontTableInt16(post, 8);
        face->underlineThickness = fontTableInt16(post, 10);
    }
    const QByteArray os2 = manager.fontTable(name, "OS/2");
    if (os2.size() >= 90 && fontTableUInt16(os2, 0) >= 2) {
        face->xHeight = fontTableInt16(os2, 86);
        face->capHeight = fontTableInt16(os2, 88);
    }
    return true;
}

// Only faces that were found are kept, so a face added to the font manager later is still read.
bool fontMetricsFace(const QString& name, FontMetricsFace* face)
{
    static std::mutex lock;
    static QHash<QString, FontMetricsFace>* faces = new QHash<QString, FontMetricsFace>;
    {
        std::lock_guard guard(lock);
        auto found = faces->constFind(name);
        if (found != faces->constEnd()) {
            *face = *found;
            return true;
        }
    }
    if (!fontMetricsReadFace(name, face))
        return false;
    std::lock_guard guard(lock);
    faces->insert(name, *face);
    return true;
}

} // namespace

bool FontMetrics::forFont(const Font& font, FontMetrics* metrics)
{
    FontMetrics result;
    FontMetricsFace face;
    if (!fontMetricsFace(font.fontName(), &face)) {
        if (metrics)
            *metrics = result;
        return false;
    }
    result.unitsPerEm = face.unitsPerEm;
    result.pointSize = font.pointSize();
    const float scale = font.pointSize() / float(result.unitsPerEm);
    result.ascender = float(face.ascender) * scale;
    result.descender = -std::fabs(float(face.descender) * scale);
    result.leading = std::max(0.0f, float(face.lineGap) * scale);
    result.underlinePosition = float(face.underlinePosition) * scale;
    result.underlineThickness = float(face.underlineThickness) * scale;
    result.xHeight = float(face.xHeight) * scale;
    result.capHeight = float(face.capHeight) * scale;
    if (metrics)
        *metrics = result;
    return true;
}

FontMetrics FontMetrics::ofFont(const Font& font)
{
    FontMetrics metrics;
    forFont(font, &metrics);
    return metrics;
}

float FontMetrics::defaultLineHeight(const Font& font)
{
    FontMetrics metrics;
    if (!forFont(font, &metrics))
        return 0;
    return std::round(metrics.ascender) + std::round(-metrics.descender) + std::round(metrics.leading);
}
