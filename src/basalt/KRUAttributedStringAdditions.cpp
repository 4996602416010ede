#include "KRUAttributedStringAdditions.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Error.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "RichTextReading.h"
#include "String.h"
#include "StringSearch.h"
#include "TextBlock.h"

const QString KRURTFPboardType = QStringLiteral("NeXT Rich Text Format v1.0 pasteboard type");
const QString KRURTFDPboardType = QStringLiteral("NeXT RTFD pasteboard type");
const QString KRUHTMLPboardType = QStringLiteral("Apple HTML pasteboard type");

namespace {
Ref<MutableAttributedString> mutableCopyOf(const AttributedString& text)
{
    return objectCast<MutableAttributedString>(text.mutableCopy());
}

/// The table of the paragraph style at the index, when the style has text blocks.
TextTable* tableAt(const AttributedString& text, std::uint32_t index, Range* styleRun, bool* hasBlocks)
{
    const Ref<ParagraphStyle> style =
        objectCast<ParagraphStyle>(text.attributeAtIndex(AttributeName::ParagraphStyle, index, styleRun));
    *hasBlocks = style && !style->textBlocks().empty();
    if (!*hasBlocks)
        return nullptr;
    const auto* cell = objectCast<TextTableBlock>(style->textBlocks().front().get());
    return cell ? cell->table() : nullptr;
}
} // namespace

Ref<AttributedString> initWithDataPasteboardDataType(const QByteArray& data, const QString& type, Ref<Error>* error)
{
    if (type == KRURTFPboardType)
        return RichText::readRTF(data, error);
    if (type == KRUHTMLPboardType)
        return RichText::readHTML(data, error);
    return nullptr;
}

Ref<MutableAttributedString> stringWithoutAttachments(const AttributedString& text)
{
    Ref<MutableAttributedString> result = mutableCopyOf(text);
    std::uint32_t deleted = 0;
    for (std::uint32_t index = 0; index < text.length();) {
        Range run;
        const Ref<Object> attachment = text.attributeAtIndex(AttributeName::Attachment, index, &run);
        if (attachment) {
            result->deleteCharactersInRange({run.location - deleted, run.length});
            deleted += run.length;
        }
        index = run.location + run.length;
    }
    return result;
}

Ref<MutableAttributedString> stringWithoutTables(const AttributedString& text)
{
    Ref<MutableAttributedString> result = mutableCopyOf(text);
    std::uint32_t deleted = 0;
    for (std::uint32_t index = 0; index < text.length();) {
        Range run;
        bool hasBlocks = false;
        TextTable* table = tableAt(text, index, &run, &hasBlocks);
        if (hasBlocks && table) {
            const Range tableRange = text.rangeOfTextTable(table, index);
            if (tableRange.length > 0) {
                result->deleteCharactersInRange({tableRange.location - deleted, tableRange.length});
                deleted += tableRange.length;
                index = tableRange.location + tableRange.length;
                continue;
            }
        }
        index = run.location + run.length;
    }
    return result;
}

Ref<MutableAttributedString> stringWithoutTableAttributes(const AttributedString& text)
{
    Ref<MutableAttributedString> result = mutableCopyOf(text);
    result->beginEditing();
    for (std::uint32_t index = 0; index < result->length();) {
        Range run;
        const Ref<ParagraphStyle> style =
            objectCast<ParagraphStyle>(result->attributeAtIndex(AttributeName::ParagraphStyle, index, &run));
        if (style) {
            Ref<MutableParagraphStyle> plain = objectCast<MutableParagraphStyle>(style->mutableCopy());
            plain->setTextBlocks({});
            result->addAttribute(AttributeName::ParagraphStyle, plain, run);
        }
        index = run.location + run.length;
    }
    result->endEditing();
    return result;
}

Ref<AttributedString> nextTableStringFromIndex(const AttributedString& text, std::uint32_t index, Range* tableRange)
{
    for (std::uint32_t at = index; at < text.length();) {
        Range run;
        bool hasBlocks = false;
        TextTable* table = tableAt(text, at, &run, &hasBlocks);
        if (hasBlocks && table) {
            const Range range = text.rangeOfTextTable(table, at);
            if (tableRange)
                *tableRange = range;
            return text.attributedSubstringFromRange(range);
        }
        at = run.location + run.length;
    }
    if (tableRange)
        *tableRange = {index, index <= text.length() ? text.length() - index : 0};
    return nullptr;
}

const AttributedString& carriageReturnAttributedString()
{
    static const Ref<AttributedString> text = AttributedString::make(QStringLiteral("\r"));
    return *text;
}

Ref<MutableAttributedString> hyperlinkFromString(const QString& text, const QUrl& url)
{
    Ref<MutableAttributedString> result = MutableAttributedString::make(text);
    const Range all{0, result->length()};
    result->addAttribute(AttributeName::Link, str(url.toString(QUrl::FullyEncoded)), all);
    result->addAttribute(AttributeName::ForegroundColor, Color::calibratedRGB(0, 0, 1), all);
    result->addAttribute(AttributeName::UnderlineStyle, Number::fromInt(1), all);
    return result;
}

Ref<AttributedString> deleteCharactersFromSet(const AttributedString& text, const CharacterSet& set)
{
    Ref<MutableAttributedString> result = mutableCopyOf(text);
    std::uint32_t end = text.length();
    while (end > 0) {
        const Range found = rangeOfCharacterFromSet(text.string(), set, BackwardsSearch, {0, end});
        if (found.location == Range::NotFound)
            break;
        result->deleteCharactersInRange(found);
        end = found.location;
    }
    return objectCast<AttributedString>(result->copy());
}
