// Text that arrives as the platform's attributed string (pasted, dropped, converted) written into
// a storage, its attributes made styles of the storage's stylesheet.

#include "KRWPStorage.h"
#include "KRWPStorageCaspirStringSupport.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPCharacterStyle.h"
#include "KRWPGlyphSelector.h"
#include "KRWPHyperlinkField.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPPropertyConverter.h"
#include "KRWPStyles.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUTextServices.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "TextAttachment.h"

#include "Array.h"
#include "AttributedString.h"
#include "Dictionary.h"
#include "FileWrapper.h"
#include "Font.h"
#include "GlyphInfo.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextList.h"
#include "URL.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

/// The width of the line that a tail indent is measured on when it becomes a right indent.
constexpr float kTailIndentLineWidth = 468.0f;
/// The farthest a list paragraph's closing marker tab may stand from its opening one.
constexpr std::uint32_t kMaximumMarkerLength = 20;
/// The tab interval assumed when neither the platform style nor the paragraph gives one.
constexpr float kFallbackTabInterval = 36.0f;

using KRWPCaspirStringSupport::floatProperty;
using KRWPCaspirStringSupport::isParagraphEnd;
using KRWPCaspirStringSupport::styleObject;

/// The string's paragraph that starts at the index, with its break.
Range stringParagraphFrom(const QString& string, std::uint32_t start)
{
    const std::uint32_t length = std::uint32_t(string.size());
    std::uint32_t end = start;
    while (end < length && !isParagraphEnd(string.at(qsizetype(end))))
        ++end;
    if (end < length)
        ++end;
    return Range{start, end - start};
}

std::int32_t tabAlignmentFromPlatform(TextTabType type)
{
    switch (type) {
    case TextTabType::Center:
        return KRWPTab::Center;
    case TextTabType::Right:
        return KRWPTab::Right;
    case TextTabType::Decimal:
        return KRWPTab::Decimal;
    default:
        return KRWPTab::Left;
    }
}

std::int32_t listTypeFromMarkerName(const QString& name)
{
    struct Entry {
        const char16_t* name;
        std::int32_t type;
    };
    static const Entry kTypes[] = {
        {u"decimal", KRWPTextLabelFormat::Decimal},
        {u"upper-roman", KRWPTextLabelFormat::UpperRoman},
        {u"lower-roman", KRWPTextLabelFormat::LowerRoman},
        {u"upper-alpha", KRWPTextLabelFormat::UpperAlpha},
        {u"upper-latin", KRWPTextLabelFormat::UpperAlpha},
        {u"lower-alpha", KRWPTextLabelFormat::LowerAlpha},
        {u"lower-latin", KRWPTextLabelFormat::LowerAlpha},
        {u"decimal-leading-zero", KRWPTextLabelFormat::DecimalLeadingZero},
        {u"cjk-ideographic", KRWPTextLabelFormat::CJKIdeographic},
        {u"hiragana", KRWPTextLabelFormat::Hiragana},
        {u"katakana", KRWPTextLabelFormat::Katakana},
        {u"hiragana-iroha", KRWPTextLabelFormat::HiraganaIroha},
        {u"katakana-iroha", KRWPTextLabelFormat::KatakanaIroha},
    };
    for (const Entry& entry : kTypes)
        if (name == QStringView(entry.name))
            return entry.type;
    KRULog(10, "Unknown marker format label name string = %@", name);
    return KRWPTextLabelFormat::Decimal;
}

/// The bullet character a bullet placeholder stands for; 0 for a numbering placeholder.
char16_t bulletForMarkerName(const QString& name)
{
    struct Entry {
        const char16_t* name;
        char16_t bullet;
    };
    static const Entry kBullets[] = {
        {u"box", 0x25A1},     {u"check", 0x2713},  {u"circle", 0x25E6}, {u"diamond", 0x25C6},
        {u"disc", 0x2022},    {u"hyphen", 0x2043}, {u"square", 0x25A0},
    };
    for (const Entry& entry : kBullets)
        if (name == QStringView(entry.name))
            return entry.bullet;
    return 0;
}

} // namespace

Ref<KRWPBaseSelection> KRWPStorage::replaceCharactersInRange(Range range, const AttributedString* string,
                                                             std::uint32_t* deletedCount, Range* insertionRange)
{
    if (!string) {
        if (deletedCount)
            *deletedCount = 0;
        if (insertionRange)
            *insertionRange = Range{range.location, 0};
        return nullptr;
    }
    std::uint32_t deleted = 0;
    Range inserted{range.location, 0};
    Ref<KRWPBaseSelection> result = replaceCharactersInRange(range, string->string(), &deleted, &inserted);
    pMapAttributesFromAttributedString(*string, inserted);

    for (std::uint32_t at = 0; at < string->length();) {
        Range run;
        const Ref<Object> value = string->attributeAtIndex(AttributeName::Link, at, &run);
        at = run.end() > at ? std::uint32_t(run.end()) : at + 1;
        if (!value)
            continue;
        const Range linked = intersectionRange(Range{run.location + inserted.location, run.length}, Range{0, length()});
        if (linked.length == 0)
            continue;
        Ref<KRSStyle> linkStyle = KRWPHyperlinkField::hyperlinkStyleFromStorage(this, linked.location);
        Ref<KRWPHyperlinkField> field;
        if (const auto* url = objectCast<const URL>(value.get())) {
            if (KRWPHyperlinkField::schemeIsValidForURL(url->url()))
                field = KRWPHyperlinkField::createWithURL(url->url(), QString(), nullptr);
        } else if (const auto* reference = objectCast<const String>(value.get())) {
            if (KRWPHyperlinkField::schemeIsValidForURLReference(reference->description()))
                field = KRWPHyperlinkField::createWithURLReference(reference->description(), QString(), nullptr);
        }
        if (!field)
            continue;
        field->setParentStorage(this);
        addObject(field.get(), field->attributeTableType(), linked);
        const std::uint32_t styleTables[] = {kCharacterTable, kParagraphTable};
        for (std::uint32_t c = linked.location; c < linked.end();) {
            Range stretch;
            objectsAtCharacterIndexForAttributeTableTypes(c, &stretch, styleTables, 2);
            if (c != linked.location)
                linkStyle = KRWPHyperlinkField::hyperlinkStyleFromStorage(this, c);
            Range part = intersectionRange(stretch, linked);
            if (part.location != c || part.length == 0)
                part = Range{c, std::uint32_t(linked.end()) - c};
            if (linkStyle)
                addObject(linkStyle.get(), kCharacterTable, part);
            c = std::uint32_t(part.end());
        }
    }

    const std::uint32_t removed = pMapListStylesFromAttributedString(*string, inserted.location);
    inserted.length -= std::min(removed, inserted.length);
    if (deletedCount)
        *deletedCount = deleted;
    if (insertionRange)
        *insertionRange = inserted;
    return result;
}

std::uint32_t KRWPStorage::insertAttributedString(const AttributedString* string, std::uint32_t index)
{
    Range inserted{index, 0};
    replaceCharactersInRange(Range{index, 0}, string, nullptr, &inserted);
    const std::uint32_t sent = string ? string->length() : 0;
    return sent > inserted.length ? sent - inserted.length : 0;
}

void KRWPStorage::pMapAttributesFromAttributedString(const AttributedString& string, Range range)
{
    for (std::uint32_t position = range.location; position < range.end();) {
        Range paragraph;
        KRSStyle* paragraphStyle = visibleParagraphStyleAtCharIndex(position, &paragraph);
        // The last paragraph's range holds the terminator, which no inserted text covers.
        const Range textParagraph = intersectionRange(paragraph, Range{0, length()});
        Range step = intersectionRange(textParagraph, range);
        if (step.length == 0 || step.location != position)
            step = Range{position, std::uint32_t(std::min<std::uint64_t>(textParagraph.end(), range.end())) - position};
        if (step.length == 0)
            break;
        if (step.end() - range.location > string.length()) {
            KRU_FAIL("Remaining range extends outside attributed string");
            step.length = range.location + string.length() > step.location
                              ? range.location + string.length() - step.location
                              : 0;
            if (step.length == 0)
                break;
        }
        KRSStyle* usedParagraphStyle = paragraphStyle;
        if (step == textParagraph) {
            const Ref<KRSStyle> frequent = pParagraphStyleWithFrequentAttributesInString(
                string, Range{step.location - range.location, step.length}, paragraphStyle);
            if (frequent) {
                setVisibleParagraphStyle(frequent.get(), paragraph);
                usedParagraphStyle = frequent.get();
            }
        }
        for (std::uint32_t c = step.location; c < step.end();) {
            Range run;
            const Ref<Dictionary> attributes =
                string.attributesAtIndex(c - range.location, &run);
            Range storageRun = intersectionRange(Range{run.location + range.location, run.length}, step);
            if (storageRun.location != c || storageRun.length == 0)
                storageRun = Range{c, 1};
            const Ref<MutableDictionary> properties = KRWPPropertyConverter::mapCharacterPropertiesFromNS(*attributes);
            KRSStyle* characterStyle = styleObject(characterStyleAtCharIndex(storageRun.location));
            Ref<KRSStyle> variation;
            if (properties && usedParagraphStyle && stylesheet())
                variation = KRWPVariationOfCharacterStyle(*stylesheet(), characterStyle, usedParagraphStyle,
                                                          properties.get(), false);
            if (variation)
                addObject(variation.get(), kCharacterTable, storageRun);
            else
                removeObject(kCharacterTable, storageRun);
            if (const Ref<GlyphInfo> glyph = attributes->objectForKeyAs<GlyphInfo>(AttributeName::GlyphInfo)) {
                const Ref<Font> font = attributes->objectForKeyAs<Font>(AttributeName::Font);
                if (const Ref<KRWPGlyphSelector> selector = KRWPGlyphSelector::createWithGlyphInfo(glyph.get(), font.get()))
                    addGlyphVariantData(selector.get(), storageRun);
            }
            c = std::uint32_t(storageRun.end());
        }
        position = std::uint32_t(step.end());
    }
}

Ref<KRSStyle> KRWPStorage::pParagraphStyleWithFrequentAttributesInString(const AttributedString& string,
                                                                         Range stringRange,
                                                                         KRSStyle* currentParagraphStyle)
{
    if (stringRange.end() > string.length()) {
        KRU_FAIL("Range extends outside attributed string");
        stringRange = intersectionRange(stringRange, Range{0, string.length()});
    }
    if (stringRange.length == 0 || !currentParagraphStyle || !stylesheet())
        return nullptr;
    QStringList names;
    for (std::uint32_t at = stringRange.location; at < stringRange.end();) {
        Range run;
        const Ref<Dictionary> attributes = string.attributesAtIndex(at, &run);
        for (const auto& [key, value] : *attributes)
            if (!names.contains(key->description()))
                names << key->description();
        at = std::uint32_t(std::min<std::uint64_t>(run.end(), stringRange.end()));
    }
    Ref<MutableDictionary> frequent = MutableDictionary::make();
    for (const QString& name : names) {
        Ref<Object> best;
        std::uint32_t bestLength = 0;
        for (std::uint32_t at = stringRange.location; at < stringRange.end();) {
            Range run;
            const Ref<Object> value = string.attributeAtIndex(name, at, &run, stringRange);
            // A later run wins only when it is strictly longer: ties keep the value met first.
            if (run.length > bestLength) {
                bestLength = run.length;
                best = value;
            }
            at = run.end() > at ? std::uint32_t(run.end()) : at + 1;
        }
        if (best)
            frequent->setObject(best, name);
    }
    Ref<MutableDictionary> properties = KRWPPropertyConverter::mapCharacterPropertiesFromNS(*frequent);
    if (!properties)
        properties = MutableDictionary::make();
    if (const Ref<MutableDictionary> paragraph = pImportParagraphAttributes(*frequent))
        properties->addEntriesFromDictionary(*paragraph);
    return stylesheet()->variationOfStyle(currentParagraphStyle, properties.get(), false);
}

Ref<MutableDictionary> KRWPStorage::pImportParagraphAttributes(const Dictionary& attributes)
{
    const Ref<ParagraphStyle> style = attributes.objectForKeyAs<ParagraphStyle>(AttributeName::ParagraphStyle);
    if (!style)
        return nullptr;
    Ref<MutableDictionary> properties = MutableDictionary::make();
    Ref<KRWPLineSpacing> spacing;
    if (style->lineHeightMultiple() > 0)
        spacing = KRWPLineSpacing::make(KRWPLineSpacing::Relative, style->lineHeightMultiple());
    else if (style->minimumLineHeight() > 0)
        spacing = KRWPLineSpacing::make(style->maximumLineHeight() == style->minimumLineHeight() ? 2 : 1,
                                        style->minimumLineHeight());
    else
        spacing = KRWPLineSpacing::lineSpacing();
    properties->setObject(spacing, KRWPLineSpacingProperty());
    properties->setObject(Number::fromFloat(style->paragraphSpacingBefore()), KRWPSpaceBeforeProperty());
    properties->setObject(Number::fromFloat(style->paragraphSpacing()), KRWPSpaceAfterProperty());
    const int alignment = int(style->alignment());
    properties->setObject(Number::fromInt(alignment == int(TextAlignment::Natural) ? 0 : alignment),
                          KRWPAlignmentProperty());
    properties->setObject(Number::fromFloat(style->firstLineHeadIndent()), KRWPFirstLineIndentProperty());
    properties->setObject(Number::fromFloat(style->headIndent()), KRWPLeftIndentProperty());
    // A positive tail indent is measured from the leading margin of the line; a negative one from
    // the trailing margin, which is the right indent itself.
    const float tail = style->tailIndent();
    float right = 0;
    if (tail < 0)
        right = -tail;
    else if (tail != 0 && kTailIndentLineWidth - tail > 0)
        right = kTailIndentLineWidth - tail;
    properties->setObject(Number::fromFloat(right), KRWPRightIndentProperty());
    if (!style->tabStops().empty()) {
        Ref<KRWPTabs> tabs = KRWPTabs::tabs();
        for (const TextTab& stop : style->tabStops())
            tabs->insertTab(KRWPTab::make(stop.location, tabAlignmentFromPlatform(stop.tabStopType())).get());
        properties->setObject(tabs, KRWPTabsProperty());
    }
    return properties;
}

Ref<KRWPListLabelTypeInfo> KRWPStorage::pLabelInfoForTextList(const TextList& list)
{
    const QString format = list.markerFormat();
    QString labelFormat;
    std::int32_t listType = KRWPTextLabelFormat::Bullet;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != u'{') {
            labelFormat += format.at(i);
            continue;
        }
        const qsizetype close = format.indexOf(u'}', i + 1);
        if (close < 0) {
            KRULog(1, "Malformed marker format in text list: %@", format);
            return nullptr;
        }
        const QString name = format.mid(i + 1, close - i - 1);
        if (const char16_t bullet = bulletForMarkerName(name)) {
            labelFormat += QChar(bullet);
        } else {
            if (list.listOptions() & TextList::PrependEnclosingMarker)
                labelFormat += QStringLiteral("%P");
            labelFormat += QStringLiteral("%L");
            listType = listTypeFromMarkerName(name);
        }
        i = close;
    }
    return KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                       KRWPTextLabelFormat::make(labelFormat, listType, 1).get());
}

std::uint32_t KRWPStorage::pMapListStylesFromAttributedString(const AttributedString& string, std::uint32_t location)
{
    KRSStylesheet* sheet = stylesheet();
    if (!sheet || string.length() == 0)
        return 0;
    const Range paragraphs = parIndexRangeWithCharIndexRange(Range{location, string.length()});
    std::uint32_t removed = 0;
    bool restartPending = false;
    const QString& text = string.string();
    std::uint32_t parIndex = paragraphs.location;
    for (std::uint32_t start = 0; parIndex < paragraphs.end() && start < string.length();
         start = stringParagraphFrom(text, start).end(), ++parIndex) {
        const Range paragraph = stringParagraphFrom(text, start);
        const Ref<ParagraphStyle> platformStyle =
            objectCast<ParagraphStyle>(string.attributeAtIndex(AttributeName::ParagraphStyle, start));
        if (!platformStyle || platformStyle->textLists().empty()) {
            restartPending = true;
            continue;
        }
        // The label marker stands between a tab opening the paragraph and the next tab.
        std::uint32_t textEnd = std::uint32_t(paragraph.end());
        if (textEnd > start && isParagraphEnd(text.at(qsizetype(textEnd) - 1)))
            --textEnd;
        if (text.at(qsizetype(start)) != u'\t')
            continue;
        const qsizetype secondTab = text.indexOf(u'\t', qsizetype(start) + 1);
        if (secondTab < 0 || std::uint32_t(secondTab) >= textEnd
            || std::uint32_t(secondTab) - start > kMaximumMarkerLength)
            continue;

        KRSStyle* paragraphStyle = visibleParagraphStyleAtParIndex(parIndex);
        const std::vector<TextTab>& stops = platformStyle->tabStops();
        float interval = platformStyle->defaultTabInterval();
        if (interval <= 0)
            interval = paragraphStyle ? floatProperty(paragraphStyle, KRWPDefaultTabStopsProperty()) : 0;
        if (interval <= 0)
            interval = kFallbackTabInterval;
        const float a1 = stops.empty() ? interval : stops[0].location;
        const float a2 = stops.size() >= 2 ? stops[1].location
                                           : float((std::floor(a1 / interval + 0.001) + 1) * interval);
        const float labelIndent = a1;
        const float textIndent = a2 - a1;
        const float leftIndent = std::max(platformStyle->headIndent() - a2, 0.0f);

        const std::uint32_t markerLength = std::uint32_t(secondTab) - start + 1;
        deleteTextInRange(Range{location + start - removed, markerLength});

        const Ref<Dictionary> markerAttributes = string.attributesAtIndex(start + 1);
        removed += markerLength;

        const Ref<TextList> innermost = platformStyle->textLists().back();
        KRU_ASSERT(innermost, "Expecting a non-nil text list");
        if (restartPending) {
            setVisibleParagraphFlags(visibleParagraphFlagsAtParIndex(parIndex) | 1u, parIndex);
            restartPending = false;
        }
        const Ref<KRWPListLabelTypeInfo> info = innermost ? pLabelInfoForTextList(*innermost) : nullptr;
        const std::uint32_t level =
            std::min<std::uint32_t>(std::uint32_t(platformStyle->textLists().size()) - 1, KRWPListStyle::kLevelCount - 1);
        setVisibleParagraphLevel(level, parIndex);

        paragraphStyle = visibleParagraphStyleAtParIndex(parIndex);
        Ref<KRSStyle> listStyle = paragraphStyle ? Ref<KRSStyle>::retain(styleObject(
                                                       paragraphStyle->valueForProperty(KRWPListStyleProperty()).get()))
                                                 : nullptr;
        if (!listStyle)
            listStyle = Ref<KRSStyle>::retain(sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier()));
        if (!listStyle)
            listStyle = KRWPListStyle::defaultStyle();
        auto* wpListStyle = dynamic_cast<KRWPListStyle*>(listStyle.get());
        if (!wpListStyle || !paragraphStyle)
            continue;
        Ref<MutableDictionary> arrays = MutableDictionary::make();
        const std::pair<QString, Ref<Object>> atLevel[] = {
            {KRWPListTextIndentsProperty(), Number::fromFloat(textIndent)},
            {KRWPListLabelIndentsProperty(), Number::fromFloat(labelIndent)},
            // A malformed marker format keeps the level's label type.
            {KRWPListLabelTypesProperty(), info},
        };
        for (const auto& [key, entry] : atLevel) {
            std::vector<Ref<Object>> entries;
            for (unsigned each = 0; each < KRWPListStyle::kLevelCount; ++each)
                entries.push_back(each == level && entry ? entry : wpListStyle->entryForLevel(key, each));
            arrays->setObject(Array::make(std::move(entries)), key);
        }
        Ref<KRSStyle> newListStyle =
            sheet->variationOfStyle(listStyle.get(), QString(), arrays.get(), nullptr, false, false, false);
        auto* newWPListStyle = dynamic_cast<KRWPListStyle*>(newListStyle.get());
        if (newWPListStyle) {
            const Ref<MutableDictionary> labelProperties =
                KRWPPropertyConverter::mapCharacterPropertiesFromNS(*markerAttributes);
            if (labelProperties && !labelProperties->isEmpty()) {
                const Ref<KRWPCharacterStyle> labelStyle = wpListStyle->characterStyleForLevel(level);
                if (const Ref<KRSStyle> variation =
                        KRWPVariationOfCharacterStyle(*sheet, labelStyle.get(), paragraphStyle, labelProperties.get(), false))
                    newWPListStyle->setCharacterStyleForLevel(variation.get(), level);
            }
        }
        Ref<KRSStyle> newParagraphStyle;
        if (newListStyle) {
            const Ref<Dictionary> properties = Dictionary::make(
                {{KRWPListStyleProperty(), newListStyle}, {KRWPLeftIndentProperty(), Number::fromFloat(leftIndent)}});
            newParagraphStyle = sheet->variationOfStyle(paragraphStyle, properties.get(), false);
        }
        if (!newParagraphStyle) {
            KRU_FAIL("Expecting a non-nil paragraph style here");
            continue;
        }
        setVisibleParagraphStyle(newParagraphStyle.get(), paragraphRangeAtParIndex(parIndex));
    }
    return removed;
}

// Attachments.

Ref<Object> KRWPStorage::imageAttachmentFromAttributedString(const AttributedString*, const QByteArray& data,
                                                             const QString& name, KRSStylesheet* stylesheet,
                                                             KRUTextServices* services, std::uint32_t, Range, Range)
{
    return services ? services->attachmentForImageData(data, name, stylesheet) : nullptr;
}

Ref<KRWPBaseSelection> KRWPStorage::convertNSAttachmentsFromAttributedString(const AttributedString* string,
                                                                             KRSStylesheet* sheet,
                                                                             KRUTextServices* services,
                                                                             bool includeAttachments,
                                                                             std::uint32_t offset)
{
    if (string) {
        std::uint32_t search = offset;
        for (std::uint32_t at = 0; at < string->length();) {
            Range run;
            const Ref<Object> value = string->attributeAtIndex(AttributeName::Attachment, at, &run);
            at = run.end() > at ? std::uint32_t(run.end()) : at + 1;
            const auto* platformAttachment = objectCast<const TextAttachment>(value.get());
            if (!platformAttachment)
                continue;
            const qsizetype found = mString.indexOf(QChar(0xFFFC), qsizetype(search));
            if (found < 0 || std::uint64_t(found) >= std::uint64_t(string->length()) + search)
                continue;
            const std::uint32_t i = std::uint32_t(found);
            const FileWrapper* file = platformAttachment->fileWrapper();
            if (includeAttachments && file && !file->regularFileContents().isEmpty()) {
                if (!services) {
                    KRU_FAIL("No services");
                } else if (const Ref<Object> attachment = imageAttachmentFromAttributedString(
                               string, file->regularFileContents(), file->preferredFilename(), sheet, services,
                               run.location, run, Range{0, string->length()})) {
                    Range linkRange;
                    Ref<KRWPSmartField> link =
                        Ref<KRWPSmartField>::retain(smartFieldAtCharIndex(i, kSmartFieldTable, &linkRange));
                    if (link && !link->isKindOfClass(KRWPHyperlinkField::staticClass()))
                        link = nullptr;
                    const auto* wpAttachment = dynamic_cast<const KRWPAttachment*>(attachment.get());
                    Range insertion;
                    insertObject(attachment.get(), wpAttachment ? wpAttachment->attributeTableType() : kAttachmentTable,
                                 Range{i, 1}, &insertion);
                    if (link)
                        addSmartField(link.get(), Range{i, 1});
                }
            }
            search = std::max(search + 1, i + 1);
        }
    }

    Ref<KRWPBaseSelection> removed;
    if (KRWPAttributeTable* attachments = attributeTable(kAttachmentTable)) {
        for (std::uint32_t entry = attachments->Count(); entry-- > 0;) {
            if (attachments->ObjectAtIndex(entry) != kPlaceholderStringValue())
                continue;
            std::uint32_t c = Range::NotFound;
            attachmentAtAttachmentIndex(entry, &c);
            if (c == Range::NotFound || c >= length())
                continue;
            const Ref<KRWPBaseSelection> gone = replaceCharactersInRange(Range{c, 1}, QString());
            if (!gone)
                continue;
            if (!removed)
                removed = KRWPBaseSelection::make(*gone);
            else
                removed->unionWithSelection(*gone);
        }
    }
    return removed;
}
