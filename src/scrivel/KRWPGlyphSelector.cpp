#include "KRWPGlyphSelector.h"

#include "Font.h"

TV_DEFINE_CLASS(KRWPGlyphSelector, KRWPDocumentObject)

Ref<KRWPGlyphSelector> KRWPGlyphSelector::create(KRWPTweaveGlyphSelector selector, const Font* font)
{
    auto glyphSelector = Ref<KRWPGlyphSelector>::adopt(new KRWPGlyphSelector);
    glyphSelector->mTweaveGlyphSelector = selector;
    if (font)
        glyphSelector->mFontName = font->fontName();
    return glyphSelector;
}

QString KRWPGlyphSelector::description() const
{
    return QStringLiteral("GlyphID: %1, Collection: %2, Font: %3")
        .arg(mTweaveGlyphSelector.identifier)
        .arg(mTweaveGlyphSelector.collection)
        .arg(mFontName);
}
