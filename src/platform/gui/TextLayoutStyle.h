#pragma once

#include "Font.h"
#include "Object.h"

#include <cstdint>
#include <vector>

/// A style record of the text-layout service's older interface: how a run of text is set. It
/// holds the face (a font identifier of the service; 0 is none), the size and the extra advance
/// after each glyph (tracking) as 16.16 fixed-point numbers, the font feature settings to apply,
/// and one reference value that the record keeps alive for whoever made it (the font it was made
/// from). A new record has no face, size 0, no extra advance, no settings and no reference value.
class TextLayoutStyle : public Object {
    TV_OBJECT(TextLayoutStyle)
public:
    using Fixed = std::int32_t;
    /// The largest 16.16 number, which every larger value saturates to.
    static constexpr Fixed kFixedMax = 0x7FFFFFFF;

    static Ref<TextLayoutStyle> make();

    /// The value × 65536, rounded towards zero; 2^31 and more give `kFixedMax`, values at or below
    /// −2^31 the smallest number; NaN gives 0.
    static Fixed fixedFromFloat(double value) noexcept;
    static double floatFromFixed(Fixed value) noexcept { return double(value) / 65536.0; }
    /// The service's identifier of the face the font names: the same number for the same
    /// PostScript name within the process, 0 when the font manager has no face for it.
    static std::uint32_t fontIdentifierForFont(const Font& font);

    std::uint32_t fontIdentifier() const noexcept { return m_fontIdentifier; }
    void setFontIdentifier(std::uint32_t identifier) noexcept { m_fontIdentifier = identifier; }
    Fixed size() const noexcept { return m_size; }
    void setSize(Fixed size) noexcept { m_size = size; }
    /// The advance added after each glyph.
    Fixed afterGlyphAdvance() const noexcept { return m_afterGlyphAdvance; }
    void setAfterGlyphAdvance(Fixed advance) noexcept { m_afterGlyphAdvance = advance; }
    const std::vector<Font::FeatureSetting>& featureSettings() const noexcept { return m_featureSettings; }
    /// The settings to apply, in the order given.
    void setFeatureSettings(std::vector<Font::FeatureSetting> settings);
    Object* referenceValue() const noexcept { return m_referenceValue.get(); }
    void setReferenceValue(Ref<Object> value) { m_referenceValue = std::move(value); }

    QString description() const override;

protected:
    TextLayoutStyle() = default;
    ~TextLayoutStyle() override = default;

private:
    std::uint32_t m_fontIdentifier = 0;
    Fixed m_size = 0;
    Fixed m_afterGlyphAdvance = 0;
    std::vector<Font::FeatureSetting> m_featureSettings;
    Ref<Object> m_referenceValue;
};
