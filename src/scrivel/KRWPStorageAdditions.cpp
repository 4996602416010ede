// The storage seen as plain text: strings with its markers replaced, content tests, word edges and
// sentences; and the conversions that fit a storage to another kind or destination.

#include "KRWPStorage.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPCoreStringWrapper.h"
#include "KRWPLanguageNames.h"
#include "KRWPLayoutStyle.h"
#include "KRWPTextBreaks.h"
#include "KRWPTextStyleProperties.h"

#include "KRSentenceSplitter.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"

#include "AttributedString.h"
#include "CharacterSet.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "String.h"

#include <QChar>

#include <algorithm>

namespace {

constexpr char16_t kUtilitiesAttachmentCharacter = 0xFFFC;
constexpr char16_t kUtilitiesLineSeparator = 0x2028;
constexpr char16_t kUtilitiesFootnoteBreak = 0x0006;

bool stringHasCharacterOfFilterSet(const QString& string, const CharacterSet& set)
{
    return std::any_of(string.cbegin(), string.cend(), [&set](QChar c) { return set.contains(c.unicode()); });
}

// A graphical attachment shows a drawable and is not of the textual kind.
bool isTextualContentAttachment(const Object* object)
{
    const auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
    if (!attachment)
        return false;
    return !(attachment->drawable() && attachment->attachmentType() != 1);
}

} // namespace

QString KRWPStorage::filteredStringFromString(const QString& string, int type)
{
    return filteredStringFromString(string, QStringLiteral("\n"), type);
}

QString KRWPStorage::filteredStringFromString(const QString& string, const QString& replacement, int type)
{
    if (!isValidFilterSetType(type) || !stringHasCharacterOfFilterSet(string, filterSetOfType(type)))
        return string;
    QString result = string;
    convertCharactersInMutableString(result, replacement, type);
    return result;
}

void KRWPStorage::convertBreakCharactersInMutableString(QString& string, const QString& replacement)
{
    convertCharactersInMutableString(string, replacement, 1);
}

void KRWPStorage::convertBreakCharactersExceptAttachmentInMutableString(QString& string, const QString& replacement)
{
    static const CharacterSet set = CharacterSet::fromPredicate(
        [](char32_t c) { return c != kUtilitiesAttachmentCharacter && filterSetOfType(1).contains(c); });
    // Behind each replacement, so that a replacement holding a member cannot loop for ever.
    for (qsizetype i = 0; i < string.size();) {
        if (!set.contains(string[i].unicode())) {
            ++i;
            continue;
        }
        string.replace(i, 1, replacement);
        i += replacement.size();
    }
}

Ref<AttributedString> KRWPStorage::filteredAttributedStringFromAttributedString(AttributedString* string)
{
    if (!string)
        return nullptr;
    const CharacterSet& set = filterSetOfType(3);
    if (!stringHasCharacterOfFilterSet(string->string(), set))
        return Ref<AttributedString>::retain(string);
    Ref<MutableAttributedString> copy = objectCast<MutableAttributedString>(string->mutableCopy());
    if (!copy)
        return Ref<AttributedString>::retain(string);
    for (std::uint32_t i = 0; i < copy->length(); ++i) {
        if (!set.contains(copy->string()[qsizetype(i)].unicode()))
            continue;
        Ref<Dictionary> attributes = copy->attributesAtIndex(i);
        copy->replaceCharactersInRange({i, 1}, QStringLiteral("\n"));
        copy->setAttributes(attributes, {i, 1});
    }
    return copy;
}

const CharacterSet& KRWPStorage::lineBreakingCharacterSet()
{
    static const CharacterSet set = CharacterSet::fromPredicate(
        [](char32_t c) { return c == kUtilitiesLineSeparator || isParagraphBreakingCharacter(c); });
    return set;
}

QString KRWPStorage::convertBreakCharactersUsingReplacement(const QString& replacement) const
{
    QString text = stringWithoutNullTerminator();
    convertCharactersInMutableString(text, replacement, 1);
    return text;
}

QString KRWPStorage::convertNormalBreakCharactersUsingReplacement(const QString& replacement) const
{
    QString text = stringWithoutNullTerminator();
    convertCharactersInMutableString(text, replacement, 3);
    return text;
}

Ref<KRWPCoreStringWrapper> KRWPStorage::filteredStringWrapperWithOptions(unsigned options, Range range) const
{
    return newFilteredStringWrapperWithOptions(options, range);
}

QString KRWPStorage::filteredStringWithOptions(unsigned options, Range range) const
{
    return newFilteredStringWrapperWithOptions(options, range)->convertedString();
}

bool KRWPStorage::storageSupportsBreakChar(char16_t character) const
{
    if (mWPKind == KRWPStorageKindBody)
        return character != kUtilitiesFootnoteBreak;
    return character < 0x0004 || character > 0x0007;
}

bool KRWPStorage::isInAListAtCharacterIndex(std::uint32_t c) const
{
    return isParagraphInAList(paragraphStyleAtCharIndex(c), paragraphLevelAtCharIndex(c));
}

void KRWPStorage::addDrawablesToArray(MutableArray& array, const Class* tableAttachmentClass) const
{
    for (std::uint32_t i = 0; i < attachmentCount(); ++i) {
        Object* object = attachmentAtAttachmentIndex(i, nullptr);
        const auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
        if (attachment && attachment->drawable())
            array.addObject(Ref<Object>::retain(attachment->drawable()));
        else if (object && tableAttachmentClass && object->isKindOfClass(*tableAttachmentClass))
            array.addObject(Ref<Object>::retain(object));
    }
}

bool KRWPStorage::hasTextualContent() const
{
    if (length() == 0)
        return false;
    const std::uint32_t attachments = attachmentCount();
    if (length() != attachments)
        return true;
    for (std::uint32_t i = 0; i < attachments; ++i) {
        if (isTextualContentAttachment(attachmentAtAttachmentIndex(i, nullptr)))
            return true;
    }
    return false;
}

bool KRWPStorage::hasTextualContentInRange(Range range, bool* hasPrintingText) const
{
    if (hasPrintingText)
        *hasPrintingText = false;
    if (range.length == 0 || range.location > length())
        return false;
    range.length = std::min(range.length, length() - range.location);
    const Range attachments = attachmentRangeForTextRange(range);
    if (attachments.location != Range::NotFound && attachments.length == range.length) {
        for (std::uint32_t i = attachments.location; i < attachments.location + attachments.length; ++i) {
            if (isTextualContentAttachment(attachmentAtAttachmentIndex(i, nullptr))) {
                if (hasPrintingText)
                    *hasPrintingText = true;
                return true;
            }
        }
        return false;
    }
    if (hasPrintingText) {
        for (std::uint32_t i = range.location; i < range.location + range.length; ++i) {
            const char16_t c = mString[qsizetype(i)].unicode();
            if (c != kUtilitiesAttachmentCharacter && c != kUtilitiesLineSeparator && !QChar::isSpace(c)
                && !isParagraphBreakingCharacter(c)) {
                *hasPrintingText = true;
                break;
            }
        }
    }
    return true;
}

bool KRWPStorage::hasContentToInsertIntoStorage(const KRWPStorage* destination) const
{
    if (length() == 0)
        return false;
    // Each refused attachment takes its one anchor out of the whole text; something is left unless
    // every character was a refused anchor.
    std::uint32_t refused = 0;
    for (std::uint32_t i = 0; destination && i < attachmentCount(); ++i) {
        if (!destination->canAcceptAttachmentWithElement(attachmentAtAttachmentIndex(i, nullptr)))
            ++refused;
    }
    return length() > refused;
}

void KRWPStorage::isOrContainsChart(bool* chart, bool* table) const
{
    for (std::uint32_t i = 0; i < attachmentCount(); ++i) {
        if (const auto* attachment = dynamic_cast<const KRWPAttachment*>(attachmentAtAttachmentIndex(i, nullptr)))
            attachment->isOrContainsChart(chart, table);
    }
}

void KRWPStorage::removeElementKinds(unsigned elementKinds, bool removeChangeTracking, bool removeAdvancedBreaks)
{
    if (removeChangeTracking)
        stopTrackingChanges();
    if (removeAdvancedBreaks)
        pRemoveAdvancedBreaks();
    if (elementKinds != 0) {
        pRemoveDisallowedAttachments(this, elementKinds);
        pRemoveSmartFieldsForDisallowedElementKinds(elementKinds);
    }
}

void KRWPStorage::convertToWPKind(int kind)
{
    const int oldKind = mWPKind;
    if (kind == oldKind)
        return;
    setWPKind(kind);
    if (oldKind == KRWPStorageKindBody) {
        if (KRWPAttributeTable* contents = attributeTable(kTOCTable))
            contents->DeleteObjectsForRange(range());
        if (KRWPAttributeTable* sections = attributeTable(kSectionTable))
            sections->DeleteObjectsForRange(totalRange());
        if (KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable))
            layouts->DeleteObjectsForRange(totalRange());
        if (attributeTable(kSectionTable))
            addNullForAttributeTableType(kSectionTable, range());
    } else if (kind == KRWPStorageKindBody) {
        createAttributeTable(kLayoutStyleTable);
        if (mStylesheet) {
            if (KRSStyle* layout = mStylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
                addObject(layout, kLayoutStyleTable, totalRange());
        }
    }
    if (oldKind == KRWPStorageKindBody)
        filterText(this);
    optimize();
}

void KRWPStorage::filterLayoutBreaks()
{
    const CharacterSet& set = filterSetOfType(5);
    for (std::uint32_t i = 0; i < length();) {
        if (!set.contains(mString[qsizetype(i)].unicode())) {
            ++i;
            continue;
        }
        replaceCharactersInRange({i, 1}, QStringLiteral("\n"));
        ++i;
    }
}

int KRWPStorage::wordEdgeAtCharacterIndex(std::uint32_t c, Range* wordRange) const
{
    if (wordRange)
        *wordRange = {0, 0};
    Range paragraph = paragraphRangeAtCharIndex(c);
    paragraph.length = std::min(paragraph.length, length() > paragraph.location ? length() - paragraph.location : 0);
    if (paragraph.length == 0)
        return 0;
    const QString copy = mString.mid(qsizetype(paragraph.location), qsizetype(paragraph.length));
    const auto* units = reinterpret_cast<const char16_t*>(copy.utf16());
    const std::uint32_t d = c >= paragraph.location + paragraph.length ? paragraph.length - 1 : c - paragraph.location;
    Range word = KRWPFindWordBoundary(d, units, 0, paragraph.length, nullptr, nullptr);
    if (word.location > d && d != 0)
        word = KRWPFindWordBoundary(d - 1, units, 0, paragraph.length, nullptr, nullptr);
    // The index just after a word finds the empty boundary there; the word before it is the one.
    if (word.length == 0 && d != 0)
        word = KRWPFindWordBoundary(d - 1, units, 0, paragraph.length, nullptr, nullptr);
    if (word.length == 0)
        return 0;
    word.location += paragraph.location;
    // An index beyond the paragraph stands for its last character; its very end stays the end.
    if (c > paragraph.location + paragraph.length)
        c = paragraph.location + paragraph.length - 1;
    int kind = 0;
    if (c == word.location)
        kind = 1;
    else if (c == word.location + word.length)
        kind = 2;
    else if (c > word.location && c < word.location + word.length)
        kind = 3;
    if (kind != 0 && wordRange)
        *wordRange = word;
    return kind;
}

Range KRWPStorage::extendedWordAtCharIndex(std::uint32_t c, bool* isWhiteSpace) const
{
    Range word = wordAtCharIndex(c);
    if (c != 0 && c == word.location && c < length()
        && isWordBoundaryCharacterNewLineOrPunctuation(mString[qsizetype(c)].unicode()))
        word = wordAtCharIndex(c - 1);
    if (isWhiteSpace && word.location != Range::NotFound && word.location < length())
        *isWhiteSpace = isWordBoundaryCharacterNewLineOrPunctuation(mString[qsizetype(word.location)].unicode());
    return word;
}

Range KRWPStorage::sentenceRangeAtCharIndex(std::uint32_t c, bool ignoreDeletedText) const
{
    const bool skipDeleted = ignoreDeletedText && changeTrackingHasChanges();
    const std::uint32_t textLength = length();
    c = std::min(c, textLength);
    const auto isBreakAt = [&](std::uint32_t i) {
        return isParagraphBreakingCharacter(mString[qsizetype(i)].unicode()) && !(skipDeleted && deletedTextAtCharIndex(i));
    };
    std::uint32_t start = c;
    while (start > 0 && !isBreakAt(start - 1))
        --start;
    std::uint32_t end = c;
    while (end < textLength && !isBreakAt(end))
        ++end;
    if (start > end && end != 0)
        KRU_CFAIL("Bogus paragraph break locations");
    if (skipDeleted) {
        if (start > 0 && deletedTextAtCharIndex(start - 1))
            KRU_CFAIL("Paragraph break before index is deleted");
        if (end < textLength && deletedTextAtCharIndex(end))
            KRU_CFAIL("Paragraph break after index is deleted");
    }
    if (end <= start)
        return Range::notFound();
    const Range paragraph{start, end - start};

    Ref<KRWPCoreStringWrapper> wrapper = newFilteredStringWrapperWithOptions(skipDeleted ? 2 : 4, paragraph);
    const Ref<String> code =
        objectCast<String>(resolvedCharacterPropertyAtCharIndex(std::min(c, textLength - 1), KRWPLanguageProperty(), nullptr));
    const QString language = KRWPMapSpellCheckerLanguage(code ? code->string() : QString());
    const std::uint32_t at = wrapper->convertedLocationFromSourceLocation(c - start);
    const Range found = KRSentenceSplitter::sharedInstance().rangeOfSentenceAtIndex(at, wrapper->convertedString(),
                                                                                    language, true);
    if (found.location == Range::NotFound)
        return Range::notFound();
    Range sentence = wrapper->sourceRangeFromConvertedRange(found);
    sentence.location += start;
    if (sentence.location + sentence.length < c)
        return Range::notFound();
    return sentence;
}
