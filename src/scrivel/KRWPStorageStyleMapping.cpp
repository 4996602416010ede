// Paragraph styles at the seams of a paste: the facts of both sides are gathered before the
// replacement and applied after it, so that the pasted first and last paragraphs and the
// destination's paragraphs around them end with the styles, levels and flags a reader expects.

#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStyles.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <algorithm>

namespace {

// The rule-data keys.
const QString kDestinationRange = QStringLiteral("destinationRange");
const QString kSourceLength = QStringLiteral("sourceLength");
const QString kSourceIsSingleAttachment = QStringLiteral("sourceIsSingleAttachment");
const QString kSourceLeadingRange = QStringLiteral("sourceLeadingRange");
const QString kSourceTrailingRange = QStringLiteral("sourceTrailingRange");
const QString kDestinationLeadingRange = QStringLiteral("destinationLeadingRange");
const QString kDestinationParagraphIsEmpty = QStringLiteral("destinationParagraphIsEmpty");
const QString kIsAtFront = QStringLiteral("isAtFrontOfDestinationFrontParagraph");
const QString kCaptureDestTrailPS = QStringLiteral("captureDestTrailPS");
const QString kCaptureDestTrailingRange = QStringLiteral("captureDestTrailingRange");
const QString kSourceHasBreaks = QStringLiteral("sourceHasBreaks");
const QString kSrcPL = QStringLiteral("srcPL");
const QString kSrcPF = QStringLiteral("srcPF");
const QString kSrcTrailPL = QStringLiteral("srcTrailPL");
const QString kSrcTrailPF = QStringLiteral("srcTrailPF");
const QString kDestPL = QStringLiteral("destPL");
const QString kDestPF = QStringLiteral("destPF");
const QString kDestTrailPL = QStringLiteral("destTrailPL");
const QString kDestTrailPF = QStringLiteral("destTrailPF");
const QString kSrcLeadPS = QStringLiteral("srcLeadPS");
const QString kSrcTrailPS = QStringLiteral("srcTrailPS");
const QString kDestLeadPS = QStringLiteral("destLeadPS");
const QString kDestTrailPS = QStringLiteral("destTrailPS");
const QString kDstParagraphInAList = QStringLiteral("dstParagraphInAList");
const QString kSrcParagraphInAList = QStringLiteral("srcParagraphInAList");
const QString kSrcIsTopic = QStringLiteral("srcIsTopic");

constexpr std::uint32_t kCollapsedFlag = 0x2;
constexpr std::uint32_t kHiddenFlag = 0x4;

bool boolOf(const Dictionary& data, const QString& key)
{
    const Ref<Number> value = data.numberForKey(key);
    return value && value->boolValue();
}

std::uint32_t numberOf(const Dictionary& data, const QString& key)
{
    const Ref<Number> value = data.numberForKey(key);
    return value ? std::uint32_t(value->longLongValue()) : 0;
}

Range rangeOf(const Dictionary& data, const QString& key)
{
    const Ref<Value> value = data.objectForKeyAs<Value>(key);
    return value ? value->rangeValue() : Range{0, 0};
}

KRSStyle* styleOf(const Dictionary& data, const QString& key)
{
    return objectCast<KRSStyle>(data.objectForKey(key).get());
}

void putBool(MutableDictionary& data, const QString& key, bool value) { data.setObject(Number::fromBool(value), key); }
void putNumber(MutableDictionary& data, const QString& key, std::uint32_t value)
{
    data.setObject(Number::fromUnsignedInt(value), key);
}
void putRange(MutableDictionary& data, const QString& key, Range value) { data.setObject(Value::fromRange(value), key); }
void putStyle(MutableDictionary& data, const QString& key, KRSStyle* style)
{
    if (style)
        data.setObject(Ref<Object>::retain(style), key);
}

/// A paragraph holds no text of its own: only its break, or only the terminator.
bool isEmptyParagraph(const KRWPStorage& storage, Range paragraph)
{
    if (paragraph.length == 0)
        return true;
    if (paragraph.length > 1)
        return false;
    return paragraph.location >= storage.length() || KRWPIsBreakCharacter(storage.characterAtIndex(paragraph.location));
}

bool endsWithBreak(const KRWPStorage& storage, std::uint32_t end)
{
    return end > 0 && end <= storage.length() && KRWPIsBreakCharacter(storage.characterAtIndex(end - 1));
}

/// The character properties of a paragraph style, which its text would lose under another one.
Ref<Dictionary> characterPropertiesOf(const KRSStyle* style)
{
    const auto* paragraphStyle = objectCast<const KRWPParagraphStyle>(style);
    return paragraphStyle ? paragraphStyle->characterStyleProperties() : nullptr;
}

} // namespace

bool KRWPStorage::isParagraphInAList(const KRSStyle* paragraphStyle, std::uint32_t level)
{
    if (!paragraphStyle)
        return false;
    const Ref<KRWPListStyle> list = objectCast<KRWPListStyle>(paragraphStyle->valueForProperty(KRWPListStyleProperty()));
    if (!list)
        return false;
    return list->levelsNeedsLabel()[std::min<std::uint32_t>(level, 8)];
}

void KRWPStorage::setVisibleParagraphStyle(KRSStyle* style, Range range)
{
    if (!style)
        return;
    KRWPAttributeTable* paragraphs = createAttributeTable(kParagraphTable);
    const Range indexes = parIndexRangeWithCharIndexRange(range);
    const std::uint32_t last = std::uint32_t(std::max<std::uint64_t>(indexes.end(), indexes.location + 1));
    for (std::uint32_t i = indexes.location; i < last && i < paragraphs->Count(); ++i)
        if (paragraphs->ObjectAtIndex(i) != style)
            paragraphs->ReplaceObjectAtIndex(i, style);
}

Ref<MutableDictionary> KRWPStorage::ruleDataForStyleMappingOfSourceStorage(const KRWPStorage* source,
                                                                         Range destinationRange, std::uint32_t topicFlags)
{
    mShouldInvalidateRuleDataForStyleMapping = false;
    Ref<MutableDictionary> data = MutableDictionary::make();
    if (!source)
        return data;
    const std::uint32_t a = destinationRange.location;
    const std::uint32_t n = destinationRange.length;
    const std::uint32_t c = source->length();

    const Range paragraph = paragraphRangeAtCharIndex(a);
    const bool atFront = a == paragraph.location;
    const bool destinationEmpty = isEmptyParagraph(*this, paragraph) || destinationRange == paragraph;
    const Range sourceLeading = source->paragraphRangeAtCharIndex(0);
    const Range sourceTrailing = source->paragraphRangeAtCharIndex(c);
    const bool singleSource = sourceLeading == sourceTrailing;
    const bool singleDestination = paragraph == paragraphRangeAtCharIndex(a + n);
    const bool singleAttachment = c == 1 && source->attachmentAtCharIndex(0);
    const bool captureTrailStyle = endsWithBreak(*source, c) && n > 0 && endsWithBreak(*this, a + n);
    const bool captureTrailingRange = !((singleSource && singleDestination) || captureTrailStyle);

    putRange(*data, kDestinationRange, destinationRange);
    putNumber(*data, kSourceLength, c);
    putBool(*data, kSourceIsSingleAttachment, singleAttachment);
    // The pasted paragraphs as far as the pasted text goes: the terminator stays behind.
    putRange(*data, kSourceLeadingRange, intersectionRange(sourceLeading, {0, c}));
    putRange(*data, kSourceTrailingRange, {sourceTrailing.location, c - std::min(c, sourceTrailing.location)});
    putRange(*data, kDestinationLeadingRange, {paragraph.location, a - paragraph.location});
    putBool(*data, kDestinationParagraphIsEmpty, destinationEmpty);
    putBool(*data, kIsAtFront, atFront);
    putBool(*data, kSourceHasBreaks, !singleSource);
    putNumber(*data, kSrcPL, source->paragraphLevelAtCharIndex(0));
    putNumber(*data, kSrcPF, source->paragraphFlagsAtCharIndex(0));
    putNumber(*data, kSrcTrailPL, source->paragraphLevelAtCharIndex(c));
    putNumber(*data, kSrcTrailPF, source->paragraphFlagsAtCharIndex(c));
    putNumber(*data, kDestPL, paragraphLevelAtCharIndex(a));
    putNumber(*data, kDestPF, paragraphFlagsAtCharIndex(a));

    bool captureStyle = captureTrailStyle;
    bool captureRange = captureTrailingRange;
    if (topicFlags != 0) {
        captureStyle = false;
        captureRange = false;
        putNumber(*data, kSrcIsTopic, topicFlags);
        if (topicFlags & 0x6)
            putStyle(*data, kSrcTrailPS, source->paragraphStyleAtCharIndex(c));
        if (c > 0 && isEmptyParagraph(*this, paragraphRangeAtCharIndex(a + n))
            && KRWPIsBreakCharacter(source->characterAtIndex(0)))
            putStyle(*data, kDestTrailPS, paragraphStyleAtCharIndex(a + n));
        if (c > 0 && !endsWithBreak(*this, a + n) && length() == 0)
            putStyle(*data, kSrcLeadPS, source->paragraphStyleAtCharIndex(0));
    } else if (destinationEmpty) {
        if (singleAttachment) {
            putStyle(*data, kDestLeadPS, paragraphStyleAtCharIndex(a));
        } else {
            putStyle(*data, kSrcLeadPS, source->paragraphStyleAtCharIndex(0));
            KRSStyle* destinationStyle = paragraphStyleAtCharIndex(a);
            if (isParagraphInAList(destinationStyle, paragraphLevelAtCharIndex(a))) {
                putStyle(*data, kDestLeadPS, destinationStyle);
                putBool(*data, kDstParagraphInAList, true);
                putBool(*data, kSrcParagraphInAList, isParagraphInAList(source->paragraphStyleAtCharIndex(0),
                                                                        source->paragraphLevelAtCharIndex(0)));
            }
        }
    } else {
        putStyle(*data, kSrcLeadPS, source->paragraphStyleAtCharIndex(0));
        putStyle(*data, kDestLeadPS, paragraphStyleAtCharIndex(a));
        if (!singleSource)
            putStyle(*data, kSrcTrailPS, source->paragraphStyleAtCharIndex(c));
    }
    putBool(*data, kCaptureDestTrailPS, captureStyle);
    putBool(*data, kCaptureDestTrailingRange, captureRange);
    if (captureStyle || captureRange) {
        putStyle(*data, kDestTrailPS, paragraphStyleAtCharIndex(a + n));
        putNumber(*data, kDestTrailPL, paragraphLevelAtCharIndex(a + n));
        putNumber(*data, kDestTrailPF, paragraphFlagsAtCharIndex(a + n));
    } else {
        putNumber(*data, kDestTrailPL, 0);
        putNumber(*data, kDestTrailPF, 0);
    }
    return data;
}

void KRWPStorage::applyRuleDataForStyleMapping(const Dictionary* ruleData)
{
    mShouldInvalidateRuleDataForStyleMapping = false;
    if (!ruleData)
        return;
    const Dictionary& data = *ruleData;
    const Range destination = rangeOf(data, kDestinationRange);
    const Range leading = rangeOf(data, kSourceLeadingRange);
    const Range trailing = rangeOf(data, kSourceTrailingRange);
    const std::uint32_t b = std::min(destination.location + leading.location, length());
    const Range lead{b, std::min(leading.length, length() - b)};
    const Range trail{std::min(destination.location + trailing.location, length()),
                      std::min(trailing.length, length() - std::min(destination.location + trailing.location, length()))};
    const std::uint32_t e = trail.end();
    Range captured{e, 0};
    if (boolOf(data, kCaptureDestTrailingRange) && e < length())
        captured.length = paragraphEndAtCharIndex(e) - e;

    auto put = [this](KRSStyle* style, Range range, const QString& levelKey, std::uint32_t level, bool withLevel) {
        if (!style)
            return;
        setVisibleParagraphStyle(style, range);
        if (withLevel && !levelKey.isNull())
            setParagraphLevelAtCharIndex(level, range.location);
    };
    auto putWithFields = [&](KRSStyle* style, Range range, std::uint32_t level, std::uint32_t flags) {
        if (!style)
            return;
        put(style, range, QStringLiteral("level"), level, true);
        setParagraphFlagsAtCharIndex(flags, range.location);
    };
    auto mapFrom = [this](KRSStyle* style, Range range) {
        if (range.length == 0)
            return;
        if (const Ref<Dictionary> properties = characterPropertiesOf(style))
            mapCharacterStylePropertiesToRange(properties.get(), range);
    };

    const std::uint32_t topic = numberOf(data, kSrcIsTopic);
    KRSStyle* srcLead = styleOf(data, kSrcLeadPS);
    KRSStyle* srcTrail = styleOf(data, kSrcTrailPS);
    KRSStyle* destLead = styleOf(data, kDestLeadPS);
    KRSStyle* destTrail = styleOf(data, kDestTrailPS);
    const bool destinationEmpty = boolOf(data, kDestinationParagraphIsEmpty);
    const bool hasBreaks = boolOf(data, kSourceHasBreaks);

    if (topic != 0) {
        if (srcTrail)
            putWithFields(srcTrail, trail, numberOf(data, kSrcTrailPL), numberOf(data, kSrcTrailPF));
        if (srcLead && destinationEmpty)
            put(srcLead, lead, QStringLiteral("level"), numberOf(data, kSrcPL), true);
        if (destTrail && (topic & 0x4))
            put(destTrail, lead, QString(), 0, false);
    } else if (destinationEmpty) {
        if (boolOf(data, kSourceIsSingleAttachment)) {
            putWithFields(destLead, lead, numberOf(data, kDestPL), numberOf(data, kDestPF));
        } else if (!boolOf(data, kSrcParagraphInAList) && boolOf(data, kDstParagraphInAList)) {
            putWithFields(destLead, lead, numberOf(data, kDestPL), numberOf(data, kDestPF));
            mapFrom(srcLead, lead);
        } else {
            std::uint32_t flags = numberOf(data, kSrcPF);
            if (!hasBreaks)
                flags &= ~(kCollapsedFlag | kHiddenFlag);
            putWithFields(srcLead, lead, numberOf(data, kSrcPL), flags);
        }
    } else if (hasBreaks) {
        if (boolOf(data, kIsAtFront)) {
            putWithFields(srcLead, lead, numberOf(data, kSrcPL), numberOf(data, kSrcPF));
        } else {
            put(destLead, lead, QString(), 0, false);
            mapFrom(srcLead, lead);
        }
        mapFrom(destTrail, captured);
        if (trail.length > 0)
            putWithFields(srcTrail, trail, numberOf(data, kSrcTrailPL), numberOf(data, kSrcTrailPF));
    } else {
        putWithFields(destLead, lead, numberOf(data, kDestPL), numberOf(data, kDestPF));
        mapFrom(srcLead, lead);
        mapFrom(destTrail, captured);
    }

    if (boolOf(data, kCaptureDestTrailPS) && e <= length())
        putWithFields(destTrail, {e, std::min<std::uint32_t>(1, length() - e)}, numberOf(data, kDestTrailPL),
                      numberOf(data, kDestTrailPF));

    // A collapsed paragraph would hide the pasted text that follows it.
    if (e > 0) {
        const std::uint32_t before = e - 1;
        const std::uint32_t flags = paragraphFlagsAtCharIndex(before);
        if (flags & kCollapsedFlag)
            setParagraphFlagsAtCharIndex(flags & ~kCollapsedFlag, before);
    }
}

void KRWPStorage::mapCharacterStylePropertiesToRange(const Dictionary* properties, Range range)
{
    if (!properties || !mStylesheet)
        return;
    const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(range.end(), length()));
    for (std::uint32_t c = range.location; c < end;) {
        Range run;
        auto* runStyle = objectCast<KRSStyle>(characterStyleAtCharIndex(c, &run));
        std::uint32_t runEnd = std::uint32_t(std::min<std::uint64_t>(run.end(), end));
        if (runEnd <= c)
            runEnd = c + 1;
        Ref<MutableDictionary> values = objectCast<MutableDictionary>(properties->mutableCopy());
        if (runStyle)
            if (const Ref<Dictionary> own = runStyle->overridePropertyMap())
                for (const auto& [key, value] : *own)
                    values->setObject(value, Ref<Object>::retain(key));
        Ref<KRSStyle> style = KRWPVariationOfCharacterStyle(*mStylesheet, runStyle, paragraphStyleAtCharIndex(c),
                                                            values.get(), false);
        const Range clipped{c, runEnd - c};
        if (style)
            addObject(style.get(), kCharacterTable, clipped);
        else
            removeObject(kCharacterTable, clipped);
        c = runEnd;
    }
}
