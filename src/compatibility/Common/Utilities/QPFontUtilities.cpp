#include "QPFontUtilities.h"

#include "Font.h"
#include "FontManager.h"

namespace {

std::uint16_t fontUtilitiesBig16(const QByteArray& bytes, qsizetype at)
{
    return std::uint16_t(static_cast<unsigned char>(bytes.at(at)) << 8 | static_cast<unsigned char>(bytes.at(at + 1)));
}

} // namespace

bool isSymbolicFont(const Font& font)
{
    const QByteArray cmap = FontManager::shared().fontTable(font.fontName(), "cmap");
    if (cmap.size() < 4)
        return false;
    const int count = fontUtilitiesBig16(cmap, 2);
    // Only records that lie wholly inside the table are read.
    for (int i = 0; i < count && 4 + 8 * (qsizetype(i) + 1) <= cmap.size(); ++i) {
        const qsizetype record = 4 + 8 * qsizetype(i);
        if (fontUtilitiesBig16(cmap, record) == 3 && fontUtilitiesBig16(cmap, record + 2) == 0)
            return true;
    }
    return false;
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
