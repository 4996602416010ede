// A storage turned into the platform's attributed string: the visible text with the platform
// attributes of its styles, links, list labels and attachment pictures.

#include "KRWPStorage.h"
#include "KRWPStorageCaspirStringSupport.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributedStringAdditions.h"
#include "KRWPAttributedStringAttributeDelegate.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPFontResolution.h"
#include "KRWPGlyphSelector.h"
#include "KRWPHyperlinkField.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPNSAttributedStringAttachmentConversionDelegate.h"
#include "KRWPPropertyConverter.h"
#include "KRWPSmartFieldEnumerator2.h"
#include "KRWPStringAdditions.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUTextServices.h"

#include "KRSStyle.h"

#include "Accessibility.h"
#include "DraggingSource.h"
#include "FontManager.h"
#include "TextAttachment.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "FileWrapper.h"
#include "Font.h"
#include "GlyphInfo.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextBlock.h"
#include "TextList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

/// The text lists made during one export, one per label type (by identity), so that paragraphs of
/// one list share their lists and the platform numbers them as one.
struct KRWPStorage::TextListMap {
    std::unordered_map<const Object*, Ref<TextList>> lists;
    std::vector<Ref<Object>> keys;
};

namespace {

/// The width of the line that a right indent is measured against when it becomes a tail indent.
constexpr float kAssumedLineWidth = 468.0f;

using KRWPCaspirStringSupport::floatProperty;
using KRWPCaspirStringSupport::isParagraphEnd;
using KRWPCaspirStringSupport::styleObject;

/// The range of the string's paragraph around the index, with its break.
Range stringParagraphRange(const QString& string, std::uint32_t index)
{
    const std::uint32_t length = std::uint32_t(string.size());
    std::uint32_t start = std::min(index, length);
    while (start > 0 && !isParagraphEnd(string.at(qsizetype(start) - 1)))
        --start;
    std::uint32_t end = std::min(index, length);
    while (end < length && !isParagraphEnd(string.at(qsizetype(end))))
        ++end;
    if (end < length)
        ++end;
    return Range{start, end - start};
}

TextTabType platformTabType(std::int32_t alignment)
{
    switch (alignment) {
    case KRWPTab::Center:
        return TextTabType::Center;
    case KRWPTab::Right:
        return TextTabType::Right;
    case KRWPTab::Decimal:
        return TextTabType::Decimal;
    default:
        return TextTabType::Left;
    }
}

/// The placeholder of a list type in a platform marker format.
QString markerPlaceholderForListType(std::int32_t listType)
{
    switch (listType) {
    case KRWPTextLabelFormat::UpperRoman:
        return QStringLiteral("{upper-roman}");
    case KRWPTextLabelFormat::LowerRoman:
        return QStringLiteral("{lower-roman}");
    case KRWPTextLabelFormat::UpperAlpha:
        return QStringLiteral("{upper-alpha}");
    case KRWPTextLabelFormat::LowerAlpha:
        return QStringLiteral("{lower-alpha}");
    case KRWPTextLabelFormat::DecimalLeadingZero:
        return QStringLiteral("{decimal-leading-zero}");
    case KRWPTextLabelFormat::CJKIdeographic:
        return QStringLiteral("{cjk-ideographic}");
    case KRWPTextLabelFormat::Hiragana:
        return QStringLiteral("{hiragana}");
    case KRWPTextLabelFormat::Katakana:
        return QStringLiteral("{katakana}");
    case KRWPTextLabelFormat::HiraganaIroha:
        return QStringLiteral("{hiragana-iroha}");
    case KRWPTextLabelFormat::KatakanaIroha:
        return QStringLiteral("{katakana-iroha}");
    default:
        return QStringLiteral("{decimal}");
    }
}

} // namespace

// Public forms.

Ref<MutableAttributedString> KRWPStorage::caspirAttributedString() const
{
    return pCaspirAttributedStringWithAttributeDelegate(nullptr, false, false, QString());
}

Ref<MutableAttributedString>
KRWPStorage::caspirAttributedStringWithAttributeDelegate(KRWPAttributedStringAttributeDelegate* delegate) const
{
    return pCaspirAttributedStringWithAttributeDelegate(delegate, false, false, QString());
}

Ref<MutableAttributedString>
KRWPStorage::caspirAttributedStringWithAttributeDelegate(KRWPAttributedStringAttributeDelegate* delegate,
                                                         bool ignoreLists) const
{
    return pCaspirAttributedStringWithAttributeDelegate(delegate, ignoreLists, false, QString());
}

Ref<MutableAttributedString> KRWPStorage::caspirAttributedStringWithDefaultAttributeDelegate() const
{
    return pCaspirAttributedStringWithDefaultDelegateIgnoreLists(false, false, QString());
}

Ref<MutableAttributedString>
KRWPStorage::pCaspirAttributedStringWithDefaultDelegateIgnoreLists(bool ignoreLists, bool stripAttachments,
                                                                   const QString& attachmentChar) const
{
    KRUTextServices* services = mController ? mController->services() : nullptr;
    Ref<KRWPNSAttributedStringAttachmentConversionDelegate> delegate =
        KRWPNSAttributedStringAttachmentConversionDelegate::create(services, true, true);
    return pCaspirAttributedStringWithAttributeDelegate(delegate.get(), ignoreLists, stripAttachments, attachmentChar);
}

namespace {

/// Exports a copy of the range, made without telling the attachments that they were copied.
Ref<MutableAttributedString> exportSubstring(const KRWPStorage& storage, Range range, const QString& attachmentChar)
{
    KRWPAttributeTable* attachments = storage.attributeTable(kAttachmentTable);
    const bool wasSkipping = attachments && attachments->Properties().skipObjectNotifications;
    if (attachments)
        attachments->Properties().skipObjectNotifications = true;
    Ref<KRWPStorage> copy = storage.subStorage(range, false, false, true, true);
    if (attachments)
        attachments->Properties().skipObjectNotifications = wasSkipping;
    if (!copy)
        return MutableAttributedString::make();
    // The copy has no editing controller of its own; the default delegate takes the services of
    // the source's. Lending the controller to the copy would take it from the source.
    KRUTextServices* services = storage.controller() ? storage.controller()->services() : nullptr;
    Ref<KRWPNSAttributedStringAttachmentConversionDelegate> delegate =
        KRWPNSAttributedStringAttachmentConversionDelegate::create(services, true, true);
    return copy->pCaspirAttributedStringWithAttributeDelegate(delegate.get(), true, true, attachmentChar);
}

} // namespace

Ref<MutableAttributedString> KRWPStorage::caspirAttributedSubstringFromRange(Range range) const
{
    return exportSubstring(*this, range, QStringLiteral(" "));
}

Ref<MutableAttributedString> KRWPStorage::caspirAttributedSubstringWithStrippedAttachmentsFromRange(Range range) const
{
    return exportSubstring(*this, range, QStringLiteral(" "));
}

Ref<MutableAttributedString> KRWPStorage::caspirAttributedSubstringWithAttachmentsRemovedFromRange(Range range) const
{
    return exportSubstring(*this, range, QString());
}

// The export.

Ref<MutableAttributedString>
KRWPStorage::pCaspirAttributedStringWithAttributeDelegate(KRWPAttributedStringAttributeDelegate* delegate,
                                                          bool ignoreLists, bool stripAttachments,
                                                          const QString& attachmentChar) const
{
    if (delegate && dynamic_cast<const KRWPStorage*>(delegate) == this)
        KRU_FAIL("self is no longer a valid delegate for -[%@ %@]", objectClass().name(),
                 QStringLiteral("pCaspirAttributedStringWithAttributeDelegate:ignoreLists:stripAttachments:"
                                "attachmentChar:"));
    const bool delegateIsSelf = delegate && dynamic_cast<const KRWPStorage*>(delegate) == this;

    Ref<KRWPBaseSelection> deleted = deletedRangesInRange(Range{0, length()});
    if (!deleted)
        deleted = KRWPBaseSelection::make(Range{0, 0});

    // The storage's text carries a terminator that the result does not.
    QString text = mString;
    text.chop(1);
    deleted->deletedTextAtRange(Range{length(), 1});
    replaceBreaksWithPlainTextVersions(text);
    Ref<MutableAttributedString> string = MutableAttributedString::make(text);

    if (delegate && delegate->answersURLForHyperlinkField()) {
        Ref<KRWPSmartFieldEnumerator2> links =
            KRWPSmartFieldEnumerator2::create(KRWPHyperlinkField::staticClass(), const_cast<KRWPStorage*>(this));
        Range range;
        while (KRWPSmartField* field = links->nextSmartFieldAndRange(&range)) {
            const Ref<Object> url = delegate->urlForHyperlinkField(static_cast<KRWPHyperlinkField*>(field));
            const Range within = intersectionRange(range, Range{0, string->length()});
            if (url && within.length > 0)
                string->addAttribute(AttributeName::Link, url, within);
        }
    }

    Ref<Font> stickyFont;
    for (std::uint32_t at = 0; at < string->length();) {
        Range run{at, 1};
        const Ref<MutableDictionary> attributes = pExportAttributes(at, &run, &stickyFont);
        const Range within = intersectionRange(run, Range{0, string->length()});
        if (attributes && within.length > 0)
            string->addAttributes(attributes.get(), within);
        at = run.end() > at ? std::uint32_t(run.end()) : at + 1;
    }

    TextListMap textLists;
    const std::uint32_t attachmentTotal = attachmentCount();
    if (!ignoreLists && attachmentTotal == 0) {
        pMapListsFromStorageRange(Range{0, length()}, *string, 0, textLists, *deleted);
    } else {
        std::int64_t d = 0;
        std::uint32_t p = 0;
        for (std::uint32_t i = 0; i < attachmentTotal; ++i) {
            std::uint32_t c = Range::NotFound;
            Object* attachment = attachmentAtAttachmentIndex(i, &c);
            if (c == Range::NotFound) {
                KRU_FAIL("Could not find an expected attachment");
                continue;
            }
            if (!ignoreLists && c >= p)
                d += pMapListsFromStorageRange(Range{p, c - p + 1}, *string, std::int64_t(p) + d, textLists, *deleted);
            p = c + 1;
            const std::uint32_t s = std::uint32_t(std::int64_t(c) + d);
            if (s >= string->length())
                continue;
            const Range at{s, 1};
            const auto replaceWithText = [&](const QString& replacement) {
                string->replaceCharactersInRange(at, replacement);
                deleted->replacedTextAtRange(at, std::uint32_t(replacement.size()));
                d += std::int64_t(replacement.size()) - 1;
            };
            const auto remove = [&] { replaceWithText(QString()); };

            auto* wpAttachment = dynamic_cast<KRWPAttachment*>(attachment);
            // The placeholder of an attachment not made yet is no attachment either.
            if (!wpAttachment || deleted->containsCharacterAtIndex(s)) {
                remove();
                continue;
            }
            if (stripAttachments) {
                replaceWithText(attachmentChar);
                continue;
            }
            if (wpAttachment && wpAttachment->attachmentType() == 1) {
                replaceWithText(wpAttachment->stringEquivalent());
                continue;
            }
            Ref<AttributedString> replacement;
            const bool inList = !ignoreLists && isInAListAtCharacterIndex(c);
            if (delegate) {
                if ((ignoreLists || !inList) && delegate->answersTextualEquivalentForGraphicalAttachment())
                    replacement = delegate->textualEquivalentForGraphicalAttachment(attachment, *string, s);
                if (!replacement && !delegateIsSelf && delegate->answersAttachmentStringForGraphicalAttachment())
                    replacement = delegate->attachmentStringForGraphicalAttachment(attachment);
            }
            if (!replacement) {
                remove();
                continue;
            }
            string->replaceCharactersInRange(at, *replacement);
            deleted->replacedTextAtRange(at, replacement->length());
            if (!ignoreLists && inList && replacement->length() != 1)
                KRULog(1, "Excpecting an attachment to map to a single character when list processing is enabled");
            d += std::int64_t(replacement->length()) - 1;
        }
        if (!ignoreLists && p < length())
            pMapListsFromStorageRange(Range{p, length() - p}, *string, std::int64_t(p) + d, textLists, *deleted);
    }

    for (std::uint32_t i = deleted->rangeCount(); i-- > 0;) {
        const Range range = intersectionRange(deleted->rangeAtIndex(i), Range{0, string->length()});
        if (range.length > 0)
            string->deleteCharactersInRange(range);
    }
    return string;
}

Ref<MutableDictionary> KRWPStorage::pExportAttributes(std::uint32_t index, Range* effectiveRange,
                                                      Ref<Font>* stickyFont) const
{
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    Range paragraphRange{index, 1};
    KRSStyle* paragraphStyle = nonDeletedParagraphStyleAtCharIndex(index, &paragraphRange);
    Range characterRange{0, 0};
    KRSStyle* characterStyle = styleObject(characterStyleAtCharIndex(index, &characterRange));
    Range variantRange{0, 0};
    auto* variant = dynamic_cast<KRWPGlyphSelector*>(glyphVariantDataAtCharIndex(index, &variantRange));

    if (paragraphStyle) {
        const std::uint32_t q = parIndexAtCharIndex(std::uint32_t(paragraphRange.end()) - 1);
        KRSStyle* next = parIndexAtCharIndex(length()) >= q + 1 ? nonDeletedParagraphStyleAtParIndex(q + 1) : nullptr;
        if (const Ref<Dictionary> paragraph = pExportParagraphAttributes(paragraphStyle, next))
            attributes->addEntriesFromDictionary(*paragraph);
        KRWPPropertyConverter::mapCharacterPropertiesFromStyle(paragraphStyle, attributes.get(), stickyFont);
    }
    if (characterStyle)
        KRWPPropertyConverter::mapCharacterPropertiesFromStyle(characterStyle, paragraphStyle, attributes.get(),
                                                               stickyFont);
    if (variant && index < length()) {
        const Ref<Font> font = KRWPFastFindFontForStyle(characterStyle, paragraphStyle, 100);
        if (const Ref<GlyphInfo> info = variant->zenoGlyphInfoForFont(font.get(), mString.mid(qsizetype(index), 1)))
            attributes->setObject(info, AttributeName::GlyphInfo);
    }

    Range effective = paragraphRange;
    if (characterRange.length > 0)
        effective = intersectionRange(effective, characterRange);
    if (variantRange.length > 0)
        effective = intersectionRange(effective, variantRange);
    if (effectiveRange)
        *effectiveRange = effective;
    return attributes->isEmpty() ? nullptr : attributes;
}

Ref<Dictionary> KRWPStorage::pExportParagraphAttributes(const KRSStyle* style, const KRSStyle* nextParagraphStyle)
{
    if (!style)
        return nullptr;
    Ref<MutableParagraphStyle> paragraph = MutableParagraphStyle::make();
    if (const Ref<KRWPLineSpacing> spacing = objectCast<KRWPLineSpacing>(style->valueForProperty(KRWPLineSpacingProperty()))) {
        switch (spacing->mode()) {
        case 0:
            paragraph->setLineHeightMultiple(spacing->amount());
            break;
        case 1:
            paragraph->setMinimumLineHeight(spacing->amount());
            break;
        case 2:
            paragraph->setMinimumLineHeight(spacing->amount());
            paragraph->setMaximumLineHeight(spacing->amount());
            break;
        case 3:
            paragraph->setMaximumLineHeight(spacing->amount());
            break;
        default:
            break;
        }
    }
    paragraph->setParagraphSpacing(std::max(floatProperty(style, KRWPSpaceAfterProperty()),
                                            floatProperty(nextParagraphStyle, KRWPSpaceBeforeProperty())));
    if (const Ref<Number> alignment = objectCast<Number>(style->valueForProperty(KRWPAlignmentProperty()))) {
        const int value = alignment->intValue();
        if (value >= 0 && value <= 4)
            paragraph->setAlignment(TextAlignment(value));
    }
    paragraph->setFirstLineHeadIndent(floatProperty(style, KRWPFirstLineIndentProperty()));
    paragraph->setHeadIndent(floatProperty(style, KRWPLeftIndentProperty()));
    const float right = floatProperty(style, KRWPRightIndentProperty());
    if (right > 0 && right < kAssumedLineWidth)
        paragraph->setTailIndent(kAssumedLineWidth - right);
    paragraph->setDefaultTabInterval(floatProperty(style, KRWPDefaultTabStopsProperty()));
    if (const Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(style->valueForProperty(KRWPTabsProperty()))) {
        std::vector<TextTab> stops;
        for (std::size_t i = 0; i < tabs->count(); ++i) {
            const KRWPTab* tab = tabs->tabAtIndex(i);
            stops.push_back(TextTab::withType(platformTabType(tab->alignment()), tab->position()));
        }
        if (!stops.empty())
            paragraph->setTabStops(std::move(stops));
    }
    return Dictionary::make({{AttributeName::ParagraphStyle, paragraph}});
}

// Lists.

Ref<TextList> KRWPStorage::pNSTextListFromWPLabelTypeInfo(const KRWPListLabelTypeInfo* info)
{
    if (!info)
        return nullptr;
    if (info->labelType() == KRWPListLabelTypeInfo::Image)
        return TextList::make(QStringLiteral("{disc}"));
    if (info->labelType() != KRWPListLabelTypeInfo::Text)
        return nullptr;
    const KRWPTextLabelFormat* label = info->textLabel();
    if (!label)
        return nullptr;
    const QString format = label->formatString();
    if (label->listType() == KRWPTextLabelFormat::Bullet)
        return TextList::make(format);
    QString marker;
    unsigned options = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != u'%') {
            marker += format.at(i);
            continue;
        }
        // A lone "%" at the very end has nothing to name; it is dropped like a malformed pair.
        if (i + 1 >= format.size()) {
            KRULog(1, "illegal label format character: %@", QStringLiteral("%"));
            break;
        }
        const QChar next = format.at(++i);
        if (next == u'L')
            marker += markerPlaceholderForListType(label->listType());
        else if (next == u'P')
            options |= TextList::PrependEnclosingMarker;
        else
            KRULog(1, "illegal label format character: %@", QString(next));
    }
    return TextList::make(marker, options);
}

namespace {

/// The text lists of a paragraph at the level, outermost first: each level's list made once per
/// export for its label type.
std::vector<Ref<TextList>> textListsFromListStyle(const KRWPListStyle* listStyle, std::uint32_t level,
                                                  std::unordered_map<const Object*, Ref<TextList>>* map,
                                                  std::vector<Ref<Object>>* keys)
{
    std::vector<Ref<TextList>> lists;
    if (!map) {
        KRU_CFAIL("Expecting a non-nil labelTypeMap parameter");
        return lists;
    }
    if (!listStyle) {
        KRU_CFAIL("Expecting a non-nil listStyle parameter");
        return lists;
    }
    for (std::uint32_t each = 0; each <= std::min<std::uint32_t>(level, KRWPListStyle::kLevelCount - 1); ++each) {
        const Ref<KRWPListLabelTypeInfo> info =
            objectCast<KRWPListLabelTypeInfo>(listStyle->entryForLevel(KRWPListLabelTypesProperty(), each));
        Ref<TextList> list;
        if (info) {
            const auto found = map->find(info.get());
            if (found != map->end())
                list = found->second;
        }
        if (!list)
            list = KRWPStorage::pNSTextListFromWPLabelTypeInfo(info.get());
        if (!list && !lists.empty())
            list = TextList::make(lists.back()->markerFormat(), lists.back()->listOptions());
        if (!list)
            list = TextList::make(QStringLiteral("{disc}"));
        if (info && !map->count(info.get())) {
            (*map)[info.get()] = list;
            keys->push_back(info);
        }
        lists.push_back(list);
    }
    return lists;
}

} // namespace

std::int64_t KRWPStorage::pMapListsFromStorageRange(Range range, MutableAttributedString& string, std::int64_t destLoc,
                                                    TextListMap& textListMap, KRWPBaseSelection& deletedRanges) const
{
    if (destLoc < 0) {
        KRU_FAIL("Cannot have a negative destLoc argument");
        return 0;
    }
    if (range.length == 0)
        return 0;
    std::int64_t inserted = 0;
    for (std::uint32_t position = range.location; position < range.end();) {
        const std::uint32_t parIndex = parIndexAtCharIndex(position);
        const Range paragraph = nonDeletedParagraphRangeAtParIndex(parIndex);
        // The last paragraph's range holds the terminator, which the text does not.
        const std::uint32_t paragraphEnd = std::uint32_t(std::min<std::uint64_t>(paragraph.end(), length()));
        const std::uint32_t nextPosition = paragraphEnd > position ? paragraphEnd : position + 1;
        const bool handled = paragraphEnd <= range.end();
        if (!handled) {
            position = nextPosition;
            continue;
        }
        KRSStyle* paragraphStyle = nonDeletedParagraphStyleAtParIndex(parIndex);
        const std::uint32_t level = nonDeletedParagraphLevelAtParIndex(parIndex);
        const Ref<KRWPListStyle> listStyle =
            paragraphStyle ? objectCast<KRWPListStyle>(paragraphStyle->valueForProperty(KRWPListStyleProperty()))
                           : nullptr;
        if (!listStyle || !listStyle->levelsNeedsLabel()[std::min<std::uint32_t>(level, 8)]) {
            position = nextPosition;
            continue;
        }
        const std::vector<Ref<TextList>> lists =
            textListsFromListStyle(listStyle.get(), level, &textListMap.lists, &textListMap.keys);

        std::int64_t at = paragraph.location > range.location
                              ? destLoc + std::int64_t(paragraph.location - range.location)
                              : destLoc;
        at += inserted;
        position = nextPosition;
        if (at < 0 || at >= std::int64_t(string.length()))
            continue;
        const std::uint32_t stringAt = std::uint32_t(at);
        Ref<ParagraphStyle> platformStyle =
            objectCast<ParagraphStyle>(string.attributeAtIndex(AttributeName::ParagraphStyle, stringAt));
        if (!platformStyle)
            continue;

        Range stringParagraph = stringParagraphRange(string.string(), stringAt);
        while (stringParagraph.end() < string.length()
               && deletedRanges.containsCharacterAtIndex(std::uint32_t(stringParagraph.end()) - 1)) {
            const Range joint{std::uint32_t(stringParagraph.end()) - 1, 1};
            string.deleteCharactersInRange(joint);
            deletedRanges.deletedTextAtRange(joint);
            --inserted;
            stringParagraph = stringParagraphRange(string.string(), stringAt);
        }

        if (!platformStyle->textLists().empty()) {
            string.addAttribute(AttributeName::ParagraphStyle, platformStyle, stringParagraph);
            continue;
        }
        Ref<MutableParagraphStyle> listParagraph = objectCast<MutableParagraphStyle>(platformStyle->mutableCopy());
        const float labelIndent = listStyle->labelIndentForLevel(level);
        const float textIndent = listStyle->textIndentFromLabelForLevel(level);
        listParagraph->setHeadIndent(listParagraph->headIndent() + textIndent + labelIndent);
        // A marker tab at 0 would stand where the line starts and not be a tab stop at all.
        const float a = (labelIndent == 0 ? 1.0f : labelIndent) + listParagraph->firstLineHeadIndent();
        const float b = textIndent + a;
        while (!listParagraph->tabStops().empty() && listParagraph->tabStops().front().location <= b)
            listParagraph->removeTabStop(0);
        std::vector<TextTab> stops = listParagraph->tabStops();
        stops.insert(stops.begin(), TextTab::withType(TextTabType::Left, b));
        stops.insert(stops.begin(), TextTab::withType(TextTabType::Left, a));
        listParagraph->setTabStops(std::move(stops));
        listParagraph->setTextLists(lists);
        string.addAttribute(AttributeName::ParagraphStyle, listParagraph, stringParagraph);

        const QString marker = labelMarkerStringAtIndex(string, stringParagraph.location);
        const QString labelText = QStringLiteral("\t") + marker + QStringLiteral("\t");
        Ref<MutableDictionary> labelAttributes = MutableDictionary::make();
        labelAttributes->setObject(listParagraph, AttributeName::ParagraphStyle);
        KRWPPropertyConverter::mapCharacterPropertiesFromStyle(paragraphStyle, labelAttributes.get(), nullptr);
        if (const Ref<KRWPCharacterStyle> labelStyle = listStyle->characterStyleForLevel(level))
            KRWPPropertyConverter::mapCharacterPropertiesFromStyle(labelStyle.get(), paragraphStyle,
                                                                   labelAttributes.get(), nullptr);
        string.insertAttributedString(*AttributedString::make(labelText, labelAttributes),
                                      stringParagraph.location);
        deletedRanges.insertGapAtIndex(stringParagraph.location, std::uint32_t(labelText.size()));
        inserted += labelText.size();
    }
    return inserted;
}

// Pictures and accessibility.

Ref<AttributedString> KRWPStorage::attachmentStringForGraphicalAttachment(Object* attachment,
                                                                          KRUTextServices* services)
{
    if (!services || !attachment)
        return nullptr;
    auto* wpAttachment = dynamic_cast<KRWPAttachment*>(attachment);
    Object* inspected = wpAttachment ? wpAttachment->objectToInspect() : nullptr;
    const bool isImageFile = inspected && inspected->respondsToSelector(Selector("imageBinary"));
    const QString type = isImageFile ? PasteboardType::TIFF : PasteboardType::PDF;
    const QByteArray data = services->convertAttachment(attachment, type);
    if (data.isEmpty())
        return nullptr;
    Ref<FileWrapper> file = FileWrapper::createRegularFile(data);
    file->setPreferredFilename(isImageFile ? QStringLiteral("pastedGraphic.tiff") : QStringLiteral("pastedGraphic.pdf"));
    Ref<TextAttachment> platformAttachment = TextAttachment::makeWithFileWrapper(file);
    return AttributedString::make(QString(QChar(0xFFFC)),
                                  Dictionary::make({{AttributeName::Attachment, platformAttachment}}));
}

Ref<AttributedString> KRWPStorage::accessibilityAttributedStringForRange(Range range) const
{
    const Ref<MutableAttributedString> source = caspirAttributedSubstringFromRange(range);
    Ref<MutableAttributedString> result = MutableAttributedString::make(source->string());
    std::vector<Range> attachmentRuns;
    for (std::uint32_t at = 0; at < source->length();) {
        Range run;
        const Ref<Dictionary> attributes = source->attributesAtIndex(at, &run);
        if (const Ref<Font> font = attributes->objectForKeyAs<Font>(AttributeName::Font)) {
            const FontManager& fonts = FontManager::shared();
            result->addAttribute(AccessibilityTextAttribute::Font,
                                 Dictionary::make({{AccessibilityFontKey::FontSize, Number::fromDouble(font->pointSize())},
                                                   {AccessibilityFontKey::VisibleName, String::make(fonts.displayName(*font))},
                                                   {AccessibilityFontKey::FontFamily, String::make(fonts.familyName(*font))},
                                                   {AccessibilityFontKey::FontName, String::make(font->fontName())}}),
                                 run);
        }
        if (const Ref<ParagraphStyle> paragraph = attributes->objectForKeyAs<ParagraphStyle>(AttributeName::ParagraphStyle))
            result->addAttribute(QStringLiteral("AXParagraphStyle"),
                                 Dictionary::make({{QStringLiteral("AXTextAlignment"),
                                                    Number::fromUnsignedInt(unsigned(paragraph->alignment()))}}),
                                 run);
        AXAttributeStringAddColor(*result, AccessibilityTextAttribute::ForegroundColor,
                                  attributes->objectForKeyAs<Color>(AttributeName::ForegroundColor).get(), run);
        AXAttributeStringAddColor(*result, AccessibilityTextAttribute::BackgroundColor,
                                  attributes->objectForKeyAs<Color>(AttributeName::BackgroundColor).get(), run);
        AXAttributeStringAddColor(*result, AccessibilityTextAttribute::UnderlineColor,
                                  attributes->objectForKeyAs<Color>(AttributeName::UnderlineColor).get(), run);
        AXAttributeStringAddColor(*result, AccessibilityTextAttribute::StrikethroughColor,
                                  attributes->objectForKeyAs<Color>(AttributeName::StrikethroughColor).get(), run);
        const std::pair<const QString*, const QString*> counted[] = {
            {&AttributeName::UnderlineStyle, &AccessibilityTextAttribute::Underline},
            {&AttributeName::Superscript, &AccessibilityTextAttribute::Superscript},
            {&AttributeName::StrikethroughStyle, &AccessibilityTextAttribute::Strikethrough},
        };
        for (const auto& [from, to] : counted)
            if (const Ref<Number> value = attributes->objectForKeyAs<Number>(*from); value && value->intValue() > 0)
                result->addAttribute(*to, value, run);
        if (const Ref<Object> shadow = attributes->objectForKey(AttributeName::Shadow))
            result->addAttribute(AccessibilityTextAttribute::Shadow, shadow, run);
        if (const Ref<Object> link = attributes->objectForKey(AttributeName::Link))
            result->addAttribute(AccessibilityTextAttribute::Link, link, run);
        if (const Ref<Object> attachment = attributes->objectForKey(AttributeName::Attachment)) {
            result->addAttribute(AccessibilityTextAttribute::Attachment, attachment, run);
            attachmentRuns.push_back(run);
        }
        at = std::uint32_t(run.end());
    }
    // Each attachment run shows as one attachment character; replacing from the end keeps the
    // earlier runs where they are.
    for (auto run = attachmentRuns.rbegin(); run != attachmentRuns.rend(); ++run)
        result->replaceCharactersInRange(*run, QString(QChar(0xFFFC)));
    return result;
}
