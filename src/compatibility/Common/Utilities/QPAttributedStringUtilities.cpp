#include "QPAttributedStringUtilities.h"

#include "QPStringAdditions.h"

#include "AttributedString.h"
#include "Font.h"
#include "FontManager.h"
#include "StringEncodings.h"

namespace {

// Characters of the range that its font lacks take a font like it that has them, as the
// toolkit's font fixing does.
void attributedStringFixFonts(MutableAttributedString& text, Range range, const Font& font)
{
    const FontManager& manager = FontManager::shared();
    const QString& string = text.string();
    for (std::uint32_t i = range.location; i < range.location + range.length && i < text.length();) {
        char32_t character = string.at(i).unicode();
        std::uint32_t units = 1;
        if (string.at(i).isHighSurrogate() && i + 1 < text.length() && string.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(string.at(i), string.at(i + 1));
            units = 2;
        }
        if (character > 31 && !manager.coversCharacter(font, character))
            if (const Ref<Font> substitute = manager.fontCoveringCharacter(font, character))
                text.addAttribute(AttributeName::Font, substitute, Range{i, units});
        i += units;
    }
}

} // namespace

void fixSymbolCharacters(MutableAttributedString& text)
{
    std::uint32_t index = 0;
    while (index < text.length()) {
        Range run{index, 0};
        const Ref<Font> font = objectCast<Font>(text.attributeAtIndex(AttributeName::Font, index, &run));
        if (run.length == 0)
            run = Range{index, text.length() - index};
        // The run may reach back before the index; only its part from the index on is new.
        const std::uint32_t end = run.location + run.length;
        run = Range{index, end - index};
        if (font) {
            const QString characters = text.string().mid(run.location, run.length);
            const QString fixed = stringByFixingSymbolCharactersForFont(characters, *font);
            if (fixed != characters) {
                text.replaceCharactersInRange(run, fixed);
                run.length = std::uint32_t(fixed.size());
            }
            attributedStringFixFonts(text, run, *font);
        }
        index = run.location + run.length;
    }
}

void encodeSymbolCharacters(MutableAttributedString& text)
{
    const FontManager& manager = FontManager::shared();
    std::uint32_t index = 0;
    while (index < text.length()) {
        Range run{index, 0};
        const Ref<Font> font = objectCast<Font>(text.attributeAtIndex(AttributeName::Font, index, &run));
        const std::uint32_t end = run.length ? run.location + run.length : text.length();
        run = Range{index, end - index};
        if (font && manager.mostCompatibleStringEncoding(*font) == FontManager::SymbolStringEncoding) {
            const QString characters = text.string().mid(run.location, run.length);
            if (const std::optional<QByteArray> bytes = encodeString(characters, StringEncoding::Symbol))
                if (const std::optional<QString> latin = decodeString(*bytes, StringEncoding::WindowsCP1252)) {
                    text.replaceCharactersInRange(run, *latin);
                    run.length = std::uint32_t(latin->size());
                }
        }
        index = run.location + run.length;
    }
}

void replaceAllEndOfLinesWithString(MutableAttributedString& text, const QString& replacement)
{
    std::uint32_t index = 0;
    while (index < text.length()) {
        const QChar c = text.string().at(index);
        if (c != u'\r' && c != u'\n') {
            ++index;
            continue;
        }
        const std::uint32_t length =
            (c == u'\r' && index + 1 < text.length() && text.string().at(index + 1) == u'\n') ? 2 : 1;
        if (text.string().mid(index, length) == replacement) {
            index += length;
            continue;
        }
        text.replaceCharactersInRange(Range{index, length}, replacement);
        index += std::uint32_t(replacement.size());
    }
}
