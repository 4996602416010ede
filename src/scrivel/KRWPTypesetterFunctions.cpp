#include "KRWPTypesetterFunctions.h"

#include "KRWPTypesetter.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "FontManager.h"
#include "FontMetrics.h"
#include "GlyphDrawing.h"

#include "CharacterSet.h"
#include "Font.h"

#include <bit>
#include <cmath>

namespace {

// The single-precision constants of the adornment measures, by their bit patterns.
const float kAdornmentHeightScale = std::bit_cast<float>(0x40ABA36Cu);    // 5.363699
const float kAdornmentPositionScale = std::bit_cast<float>(0x3DB4566Cu);  // 0.08805546
const float kAdornmentThicknessScale = std::bit_cast<float>(0x3D34566Cu); // 0.04402773

} // namespace

KRWPHeightInfo KRWPFontHeightInfoForFont(const Font* font)
{
    KRWPHeightInfo info;
    if (!font) {
        KRULog(1, "req. font height for nil font ");
        return info;
    }
    const FontMetrics metrics = FontMetrics::ofFont(*font);
    float lineHeight = KRWPDefaultLineHeightForFont(font);
    info.mAscent = metrics.ascender;
    info.mDescent = std::fabs(metrics.descender);
    const QString family = FontManager::shared().familyName(*font);
    // A face of that family reports no ascender; the point size stands in for it.
    if (info.mAscent < 1 && family == QLatin1String("Nimbus Roman No9")) {
        info.mAscent = font->pointSize();
        lineHeight = font->pointSize() + info.mDescent + 1;
    }
    info.mLeadingBelow = metrics.leading;
    info.mLeadingAbove = lineHeight - info.mAscent - info.mDescent - metrics.leading;
    // A baseline exactly between two pixels would round differently on screen and in print.
    const float top = info.mAscent + info.mLeadingAbove;
    if (top - std::floor(top) == 0.5f && family == QLatin1String("Times")) {
        info.mLeadingAbove += 0.0001f;
        info.mLeadingBelow -= 0.0001f;
    }
    return info;
}

float KRWPDefaultLineHeightForFont(const Font* font)
{
    return font ? FontMetrics::defaultLineHeight(*font) : 0;
}

KRWPAdornmentMetrics KRWPAdornmentMetricsForFont(const Font* font, std::uint32_t applicationKind)
{
    KRWPAdornmentMetrics metrics;
    if (applicationKind == KRWPTypesetter::quiverApplicationKind()) {
        metrics.mUnderlinePosition = 2;
        metrics.mUnderlineWidth = 0.5f;
        metrics.mStrikeThruWidth = 0.5f;
        return metrics;
    }
    if (!font)
        return metrics;
    const KRWPHeightInfo h = KRWPFontHeightInfoForFont(font);
    const float height = std::max(h.mAttachmentHeight, h.mAscent) + h.mLeadingAbove + h.mDescent + h.mLeadingBelow
        + h.mSpaceBefore + h.mSpaceAfter;
    const float thicknessBase = std::min(kAdornmentHeightScale * std::rint(h.mDescent + h.mSpaceAfter), height);
    metrics.mUnderlinePosition = std::floor(h.mDescent + h.mSpaceAfter) * kAdornmentHeightScale * kAdornmentPositionScale;
    const float thickness = FontMetrics::ofFont(*font).underlineThickness;
    metrics.mUnderlineWidth = thickness != 0 ? thickness : thicknessBase * kAdornmentThicknessScale;
    metrics.mStrikeThruWidth = thicknessBase * kAdornmentThicknessScale;
    return metrics;
}

void KRWPFontGetGlyphsForUnichars(const Font* font, const char16_t* characters, std::uint16_t* glyphs, std::size_t count)
{
    if (!font) {
        std::fill(glyphs, glyphs + count, std::uint16_t(0));
        return;
    }
    glyphsForCharacters(*font, characters, glyphs, count);
}

std::uint32_t GetLastResortFont()
{
    static const std::uint32_t lastResort = [] {
        const Ref<Font> font = TextLayout::userFont(12);
        return font ? TextLayoutStyle::fontIdentifierForFont(*font) : 0u;
    }();
    return lastResort;
}

const CharacterSet& KRWPTypesetterNonBreakingCharacterSet()
{
    static const CharacterSet* set =
        new CharacterSet(CharacterSet::punctuation().united(CharacterSet::fromString(QStringLiteral("\u00A0\uFFFC\x0E"))));
    return *set;
}

int TweaveSetAttribute(TextLayoutStyle* style, TextLayoutStyle::Attribute tag, std::size_t size, const void* value)
{
    if (!style)
        return TextLayout::BadStyle;
    return style->setAttribute(tag, size, value);
}

int SetLineControls(TextLayout* layout, std::uint32_t lineStart, TextLayout::LineControl tag, std::size_t size,
                    const void* value)
{
    const int status = layout ? layout->setLineControl(lineStart, tag, size, value) : int(TextLayout::BadRuns);
    if (status != TextLayout::NoError)
        KRU_CFAIL("Error returned from TweaveSetLineControls");
    return status;
}

Ref<Font> ZenoFontForTweaveFont(std::uint32_t fontIdentifier, const Font* referenceFont)
{
    if (!referenceFont)
        return nullptr;
    const FontManager& manager = FontManager::shared();
    QString family;
    if (TextLayout::findFontName(fontIdentifier, 1, &family)) {
        const unsigned traits = manager.traitsOfFont(*referenceFont);
        const int weight = manager.weightOfFont(*referenceFont);
        const float size = referenceFont->pointSize();
        Ref<Font> font = manager.fontWithFamily(family, traits, weight, size);
        if (!font && (traits & FontManager::Italic))
            font = manager.fontWithFamily(family, traits & ~unsigned(FontManager::Italic), weight, size);
        if (!font && (traits & FontManager::Bold))
            font = manager.fontWithFamily(family, traits & ~unsigned(FontManager::Bold), weight, size);
        if (!font && (traits & FontManager::Italic))
            font = manager.fontWithFamily(family, traits & ~unsigned(FontManager::Italic | FontManager::Bold), weight, size);
        return font;
    }
    // Without a family name, the face by its own name.
    const QString name = TextLayoutStyle::fontNameForIdentifier(fontIdentifier);
    return name.isNull() ? nullptr : manager.fontWithName(name, referenceFont->pointSize());
}

Rect KRWPRotateRectForVerticalText(const Rect& rect)
{
    return Rect::makeXYWH(rect.origin.x, rect.origin.y, rect.size.height, rect.size.width);
}
