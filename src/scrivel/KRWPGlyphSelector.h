#pragma once

#include "KRWPDocumentObject.h"

#include <QString>

#include <cstdint>

class Font;
class GlyphInfo;

/// The text-layout service's choice of one glyph: a character identifier in a character
/// collection, or with collection 0 a glyph identifier of the font itself.
struct KRWPTweaveGlyphSelector {
    std::uint16_t collection = 0;
    std::uint16_t identifier = 0;
};

/// That a run of characters is shown with one particular glyph of one font (an alternate form
/// the user chose): the objects of the storage's glyph-variant table. The selector belongs to the
/// font it names and means nothing for text set in another one.
class KRWPGlyphSelector : public KRWPDocumentObject {
    TV_OBJECT(KRWPGlyphSelector)
public:
    /// Keeps the selector and the font's name (none without a font).
    static Ref<KRWPGlyphSelector> create(KRWPTweaveGlyphSelector selector, const Font* font);
    /// The selector as the archive holds it: collection, identifier and the font's name (null
    /// for none).
    static Ref<KRWPGlyphSelector> create(std::uint16_t collection, std::uint16_t identifier, const QString& fontName);
    /// The glyph info's collection and character identifier, or with identifier 0 its glyph, for
    /// the font's name; none without a glyph info.
    static Ref<KRWPGlyphSelector> createWithGlyphInfo(const GlyphInfo* info, const Font* font);

    KRWPTweaveGlyphSelector tweaveGlyphSelector() const { return mTweaveGlyphSelector; }
    const QString& fontName() const { return mFontName; }
    void setFontName(const QString& fontName) { mFontName = fontName; }
    /// The glyph info that shows the base string with this glyph in the font; none when the
    /// selector belongs to another font.
    Ref<GlyphInfo> zenoGlyphInfoForFont(const Font* font, const QString& base) const;
    /// "GlyphID: %d, Collection: %d, Font: %@".
    QString description() const override;

protected:
    KRWPGlyphSelector() = default;
    ~KRWPGlyphSelector() override = default;

private:
    KRWPTweaveGlyphSelector mTweaveGlyphSelector;
    QString mFontName;
};
