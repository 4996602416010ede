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
///
/// Besides those a record may impose one advance on every glyph it sets (placeholders of objects
/// in the line, hidden text) and may choose one glyph of its face for the characters it sets (a
/// glyph variant). Attributes can also be set by tag with the size of their value, as the
/// service's older callers do (`setAttribute`).
class TextLayoutStyle : public Object {
    TV_OBJECT(TextLayoutStyle)
public:
    using Fixed = std::int32_t;
    /// The largest 16.16 number, which every larger value saturates to.
    static constexpr Fixed kFixedMax = 0x7FFFFFFF;

    /// Attribute tags of `setAttribute`, each with the type its value has.
    enum class Attribute {
        FontIdentifier,    ///< std::uint32_t
        Size,              ///< Fixed
        ImposedWidth,      ///< Fixed; negative removes it
        GlyphVariant,      ///< GlyphVariant
        AfterGlyphAdvance, ///< Fixed
    };
    /// Answers of `setAttribute`.
    enum Status : int { NoError = 0, BadAttributeSize = -50, BadAttributeTag = -51, BadAttributeValue = -52 };

    /// One glyph of the face for the characters of the run: with collection 0 the face's own glyph
    /// identifier, otherwise a character identifier of a character collection (which the faces
    /// here do not carry, so such a variant shows the characters' ordinary glyphs).
    struct GlyphVariant {
        std::uint16_t collection = 0;
        std::uint16_t identifier = 0;
        friend bool operator==(const GlyphVariant&, const GlyphVariant&) = default;
    };

    static Ref<TextLayoutStyle> make();
    /// A record with every attribute of this one (the reference value shared).
    Ref<TextLayoutStyle> makeCopy() const;

    /// The value × 65536, rounded towards zero; 2^31 and more give `kFixedMax`, values at or below
    /// −2^31 the smallest number; NaN gives 0.
    static Fixed fixedFromFloat(double value) noexcept;
    static double floatFromFixed(Fixed value) noexcept { return double(value) / 65536.0; }
    /// The service's identifier of the face the font names: the same number for the same
    /// PostScript name within the process, 0 when the font manager has no face for it.
    static std::uint32_t fontIdentifierForFont(const Font& font);
    /// The PostScript name an identifier stands for; null for 0 and identifiers never handed out.
    static QString fontNameForIdentifier(std::uint32_t identifier);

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
    /// The advance every glyph of the run takes whatever its own; negative when none is imposed.
    Fixed imposedWidth() const noexcept { return m_imposedWidth; }
    bool hasImposedWidth() const noexcept { return m_imposedWidth >= 0; }
    void setImposedWidth(Fixed width) noexcept { m_imposedWidth = width < 0 ? -1 : width; }
    bool hasGlyphVariant() const noexcept { return m_hasGlyphVariant; }
    GlyphVariant glyphVariant() const noexcept { return m_glyphVariant; }
    void setGlyphVariant(GlyphVariant variant) noexcept
    {
        m_glyphVariant = variant;
        m_hasGlyphVariant = true;
    }
    void clearGlyphVariant() noexcept { m_hasGlyphVariant = false; }

    /// Sets one attribute from a value of `size` bytes of the tag's type; `BadAttributeSize` when
    /// the size is not that type's, `BadAttributeValue` for a null value, and nothing changes then.
    Status setAttribute(Attribute tag, std::size_t size, const void* value);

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
    Fixed m_imposedWidth = -1;
    GlyphVariant m_glyphVariant;
    bool m_hasGlyphVariant = false;
};
