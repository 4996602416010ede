#include "FontMetrics.h"

#include "FontManager.h"

#include "Font.h"

#include <QByteArray>

#include <cmath>

namespace {

int fontMetricsInt16(const QByteArray& table, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(table.constData()) + at;
    return std::int16_t(std::uint16_t(p[0] << 8 | p[1]));
}

unsigned fontMetricsUInt16(const QByteArray& table, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(table.constData()) + at;
    return unsigned(p[0] << 8 | p[1]);
}

} // namespace

bool FontMetrics::forFont(const Font& font, FontMetrics* metrics)
{
    FontMetrics result;
    const FontManager& manager = FontManager::shared();
    const QByteArray head = manager.fontTable(font.fontName(), "head");
    const QByteArray hhea = manager.fontTable(font.fontName(), "hhea");
    if (head.size() < 20 || hhea.size() < 10) {
        if (metrics)
            *metrics = result;
        return false;
    }
    result.unitsPerEm = std::uint16_t(fontMetricsUInt16(head, 18));
    if (result.unitsPerEm == 0)
        result.unitsPerEm = 1000;
    result.pointSize = font.pointSize();
    const float scale = font.pointSize() / float(result.unitsPerEm);
    result.ascender = float(fontMetricsInt16(hhea, 4)) * scale;
    result.descender = -std::fabs(float(fontMetricsInt16(hhea, 6)) * scale);
    result.leading = std::max(0.0f, float(fontMetricsInt16(hhea, 8)) * scale);
    const QByteArray post = manager.fontTable(font.fontName(), "post");
    if (post.size() >= 12) {
        result.underlinePosition = float(fontMetricsInt16(post, 8)) * scale;
        result.underlineThickness = float(fontMetricsInt16(post, 10)) * scale;
    }
    const QByteArray os2 = manager.fontTable(font.fontName(), "OS/2");
    if (os2.size() >= 90 && fontMetricsUInt16(os2, 0) >= 2) {
        result.xHeight = float(fontMetricsInt16(os2, 86)) * scale;
        result.capHeight = float(fontMetricsInt16(os2, 88)) * scale;
    }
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
