#include "KRWPStorageSearchEngine.h"

#include "KRWPAttachment.h"
#include "KRWPStorage.h"
#include "KRWPTextBreaks.h"

#include "KRUAssert.h"
#include "KRUSearchPosition.h"

#include "CharacterSet.h"
#include "TextBreakLocator.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPStorageSearchEngine, Object)

Ref<KRWPStorageSearchEngine> KRWPStorageSearchEngine::make()
{
    return Ref<KRWPStorageSearchEngine>::adopt(new KRWPStorageSearchEngine);
}

const CharacterSet& KRWPStorageSearchEngine::controlSet()
{
    static const CharacterSet set = CharacterSet::fromString(QStringLiteral(u"\u007F\u2028\u2029\uFFFC"))
                                        .united(CharacterSet::controlCharacters());
    return set;
}

namespace {

bool isLexicalWhitespace(char32_t c)
{
    static const CharacterSet whitespace = CharacterSet::whitespace();
    return c == 0x0020 || whitespace.contains(c);
}

struct LexicalCounters {
    std::uint32_t words = 0;
    std::uint32_t characters = 0;
    std::uint32_t whitespace = 0;
    std::uint32_t graphics = 0;
};

void countLexicalString(const QString& text, LexicalCounters& counts)
{
    const CharacterSet& control = KRWPStorageSearchEngine::controlSet();
    const auto length = std::uint32_t(text.size());
    std::uint32_t wordEnd = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (isLexicalWhitespace(c)) {
            ++counts.whitespace;
            continue;
        }
        if (control.contains(c))
            continue;
        ++counts.characters;
        if (i >= wordEnd) {
            ++counts.words;
            const std::uint32_t found =
                nextWordEndInUnits(reinterpret_cast<const char16_t*>(text.constData()), length, i);
            wordEnd = std::max(found, i + 1);
        }
    }
}

void countLexicalStorage(KRWPStorage& storage, Range range, LexicalCounters& counts)
{
    const CharacterSet& control = KRWPStorageSearchEngine::controlSet();
    const std::uint32_t end = std::min(range.location + range.length, storage.length());
    std::uint32_t wordEnd = range.location;
    for (std::uint32_t i = range.location; i < end; ++i) {
        if (storage.deletedTextAtCharIndex(i))
            continue;
        const char16_t c = storage.characterAtIndex(i);
        if (c == 0xFFFC || c == 0x000E) {
            const auto* attachment = dynamic_cast<const KRWPAttachment*>(storage.attachmentOrFootnoteAtCharIndex(i));
            if (attachment && attachment->attachmentType() == 0)
                ++counts.graphics;
            else if (attachment && attachment->attachmentType() == 1)
                countLexicalString(attachment->stringEquivalent(), counts);
            continue;
        }
        if (isLexicalWhitespace(c)) {
            ++counts.whitespace;
            continue;
        }
        if (control.contains(c))
            continue;
        ++counts.characters;
        if (i >= wordEnd) {
            ++counts.words;
            wordEnd = std::max(std::min(storage.nextWordFromIndex(i, true, true), end), i + 1);
        }
    }
}

} // namespace

void KRWPStorageSearchEngine::lexicalCounts(const QString& string, std::uint32_t* words, std::uint32_t* characters,
                                            std::uint32_t* whitespace, std::uint32_t* graphicAttachments,
                                            KRUSearchPosition* position) const
{
    if (!string.isNull() && position) {
        KRU_FAIL("Count either a string or a search position, not both.");
        return;
    }
    LexicalCounters counts;
    if (!string.isNull()) {
        countLexicalString(string, counts);
    } else if (position) {
        if (auto* storage = objectCast<KRWPStorage>(position->storage()))
            countLexicalStorage(*storage, position->range(), counts);
    }
    if (words)
        *words += counts.words;
    if (characters)
        *characters += counts.characters;
    if (whitespace)
        *whitespace += counts.whitespace;
    if (graphicAttachments)
        *graphicAttachments += counts.graphics;
}
