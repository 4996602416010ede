#include "QPFontUtilities.h"

#include "Font.h"
#include "FontManager.h"

bool isSymbolicFont(const Font& font)
{
    // The manager marks a face with a Windows symbol subtable as a non-standard character set
    // when it reads the faces' character maps.
    return FontManager::shared().traitsOfFont(font) & FontManager::NonStandardCharacterSet;
}

Ref<Font> findSubstituteFontForString(const Font& font, const QString& string)
{
    const FontManager& manager = FontManager::shared();
    for (const char32_t character : string.toUcs4()) {
        if (character <= 31 || manager.coversCharacter(font, character))
            continue;
        const Ref<Font> substitute = manager.fontCoveringCharacter(font, character);
        if (!substitute || substitute->fontName() == font.fontName()
            || manager.familyName(*substitute) == QStringLiteral("LastResort"))
            continue;
        return substitute;
    }
    return nullptr;
}
