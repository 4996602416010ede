#include "KRWPGlyphSelector.h"

#include "Font.h"
#include "GlyphInfo.h"

TV_DEFINE_CLASS(KRWPGlyphSelector, KRWPDocumentObject)

Ref<KRWPGlyphSelector> KRWPGlyphSelector::create(KRWPTweaveGlyphSelector selector, const Font* font)
{
    auto glyphSelector = Ref<KRWPGlyphSelector>::adopt(new KRWPGlyphSelector);
    glyphSelector->mTweaveGlyphSelector = selector;
    if (font)
        glyphSelector->mFontName = font->fontName();
    return glyphSelector;
}

Ref<KRWPGlyphSelector> KRWPGlyphSelector::create(std::uint16_t collection, std::uint16_t identifier,
                                                 const QString& fontName)
{
    auto glyphSelector = Ref<KRWPGlyphSelector>::adopt(new KRWPGlyphSelector);
    glyphSelector->mTweaveGlyphSelector = {collection, identifier};
    glyphSelector->mFontName = fontName;
    return glyphSelector;
}

QString KRWPGlyphSelector::description() const
{
    return QStringLiteral("GlyphID: %1, Collection: %2, Font: %3")
        .arg(mTweaveGlyphSelector.identifier)
        .arg(mTweaveGlyphSelector.collection)
        .arg(mFontName);
}

Ref<KRWPGlyphSelector> KRWPGlyphSelector::createWithGlyphInfo(const GlyphInfo* info, const Font* font)
{
    if (!info)
        return nullptr;
    KRWPTweaveGlyphSelector selector;
    selector.collection = info->characterCollection();
    selector.identifier = info->characterIdentifier();
    if (selector.identifier == 0 && info->glyph() != 0)
        selector.identifier = info->glyph();
    return create(selector, font);
}

Ref<GlyphInfo> KRWPGlyphSelector::zenoGlyphInfoForFont(const Font* font, const QString& base) const
{
    if (!font || font->fontName() != mFontName)
        return nullptr;
    if (mTweaveGlyphSelector.collection != 0)
        return GlyphInfo::makeWithCharacterIdentifier(mTweaveGlyphSelector.identifier, mTweaveGlyphSelector.collection,
                                                      base);
    return GlyphInfo::makeWithGlyph(mTweaveGlyphSelector.identifier, font, base);
}
