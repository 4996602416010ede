// A storage's queries and setters over its paragraphs, sections and layouts: the runs of the
// paragraph, section and layout-style tables.

#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"

#include "KRUAssert.h"
#include "KRULog.h"

namespace {
constexpr int kStorageReadingFlag = 0x8;
} // namespace

Range KRWPStorage::runRangeOf(KRWPAttributeTable* table, std::uint32_t i, std::uint32_t end) const
{
    if (!table || i >= table->Count())
        return Range::notFound();
    const std::uint32_t start = table->OffsetAtIndex(i);
    const std::uint32_t next = i + 1 < table->Count() ? table->OffsetAtIndex(i + 1) : std::max(end, start);
    return {start, next - start};
}

std::uint32_t KRWPStorage::paragraphCount() const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    return paragraphs ? paragraphs->Count() : 0;
}

std::uint32_t KRWPStorage::parIndexAtCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    return paragraphs ? paragraphs->CharacterIndexToEffectiveIndex(c) : kNotFoundIndex;
}

Range KRWPStorage::parIndexRangeWithCharIndexRange(Range range) const
{
    const std::uint32_t first = parIndexAtCharIndex(range.location);
    if (first == kNotFoundIndex)
        return Range::notFound();
    const std::uint32_t last = range.isEmpty() ? first : parIndexAtCharIndex(range.location + range.length - 1);
    return {first, last == kNotFoundIndex || last < first ? 1 : last - first + 1};
}

Range KRWPStorage::paragraphRangeAtParIndex(std::uint32_t i) const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs) {
        KRU_ASSERT(false, "No paragraph table for input paragraph index.");
        return Range::notFound();
    }
    if (i >= paragraphs->Count()) {
        KRU_ASSERT(false, "Bad index.");
        return Range::notFound();
    }
    return runRangeOf(paragraphs, i, totalLength());
}

Range KRWPStorage::paragraphRangeAtCharIndex(std::uint32_t c) const
{
    const std::uint32_t i = parIndexAtCharIndex(c);
    if (i == kNotFoundIndex)
        return {0, length()};
    return runRangeOf(attributeTable(kParagraphTable), i, totalLength());
}

std::uint32_t KRWPStorage::paragraphStartAtCharIndex(std::uint32_t c) const
{
    const std::uint32_t i = parIndexAtCharIndex(c);
    return i == kNotFoundIndex ? kNotFoundIndex : attributeTable(kParagraphTable)->OffsetAtIndex(i);
}

std::uint32_t KRWPStorage::paragraphEndAtCharIndex(std::uint32_t c) const
{
    if (parIndexAtCharIndex(c) == kNotFoundIndex)
        return length();
    return std::uint32_t(paragraphRangeAtCharIndex(c).end());
}

std::uint32_t KRWPStorage::paragraphEndAtCharIndex(std::uint32_t c, bool allowAtEnd) const
{
    if (allowAtEnd && c > 0 && c <= totalLength() && KRWPIsBreakCharacter(characterAtIndex(c - 1)))
        return c;
    return paragraphEndAtCharIndex(c);
}

bool KRWPStorage::paragraphStartsAtCharIndex(std::uint32_t c) const
{
    return paragraphStartAtCharIndex(c) == c;
}

KRSStyle* KRWPStorage::paragraphStyleAtParIndex(std::uint32_t i) const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs) {
        KRU_ASSERT(false, "No paragraph table for input paragraph index.");
        return nullptr;
    }
    return i < paragraphs->Count() ? dynamic_cast<KRSStyle*>(paragraphs->ObjectAtIndex(i)) : nullptr;
}

KRSStyle* KRWPStorage::paragraphStyleAtParIndex(std::uint32_t i, Range* range) const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs || i >= paragraphs->Count()) {
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    if (range)
        *range = runRangeOf(paragraphs, i, totalLength());
    return dynamic_cast<KRSStyle*>(paragraphs->ObjectAtIndex(i));
}

KRSStyle* KRWPStorage::paragraphStyleAtCharIndex(std::uint32_t c, Range* range) const
{
    const std::uint32_t i = parIndexAtCharIndex(c);
    if (i == kNotFoundIndex) {
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    return paragraphStyleAtParIndex(i, range);
}

namespace {

/// One paragraph field of run i (or of the run at a character), 0 without a table or a run.
std::uint32_t storageParagraphField(KRWPAttributeTable* paragraphs, std::uint32_t i, const char* badIndexMessage,
                                    bool level)
{
    if (!paragraphs)
        return 0;
    if (i >= paragraphs->Count()) {
        KRU_CFAIL("%s", badIndexMessage);
        return 0;
    }
    return level ? paragraphs->LevelAtIndex(i) : paragraphs->FlagsAtIndex(i);
}

} // namespace

std::uint32_t KRWPStorage::paragraphLevelAtParIndex(std::uint32_t i) const
{
    return storageParagraphField(attributeTable(kParagraphTable), i,
                                 "KRWPStorage::paragraphLevelAtParIndex: bad index", true);
}

std::uint32_t KRWPStorage::paragraphFlagsAtParIndex(std::uint32_t i) const
{
    return storageParagraphField(attributeTable(kParagraphTable), i,
                                 "KRWPStorage::paragraphFlagsAtParIndex: bad index", false);
}

std::uint32_t KRWPStorage::paragraphLevelAtCharIndex(std::uint32_t c) const
{
    return storageParagraphField(attributeTable(kParagraphTable), parIndexAtCharIndex(c),
                                 "KRWPStorage::paragraphLevelAtCharIndex: bad index", true);
}

std::uint32_t KRWPStorage::paragraphFlagsAtCharIndex(std::uint32_t c) const
{
    return storageParagraphField(attributeTable(kParagraphTable), parIndexAtCharIndex(c),
                                 "KRWPStorage::paragraphFlagsAtCharIndex: bad index", false);
}

KRWPAttributeTable* KRWPStorage::forParagraphAtCharIndex(std::uint32_t c, std::uint32_t* index, Range* range) const
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    const std::uint32_t run = paragraphs ? paragraphs->CharacterIndexToEffectiveIndex(c) : kNotFoundIndex;
    if (run == kNotFoundIndex) {
        if (index)
            *index = kNotFoundIndex;
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    KRWPAttributeTable* table = paragraphs;
    std::uint32_t record = run;
    std::uint32_t start = paragraphs->OffsetAtIndex(run);
    std::uint32_t end = run + 1 < paragraphs->Count() ? paragraphs->OffsetAtIndex(run + 1) : length();
    // A backup record sits on the placeholder of its hidden break; its paragraph starts after it.
    KRWPAttributeTable* backups = attributeTable(kParagraphBackupTable);
    if (backups && backups->Count() > 0) {
        const std::uint32_t firstStart = backups->OffsetAtIndex(0) + 1;
        if (c < firstStart) {
            end = std::min(end, firstStart);
        } else {
            const std::uint32_t backup = backups->CharacterIndexToEffectiveIndex(c - 1);
            if (backup != kNotFoundIndex) {
                const std::uint32_t backupStart = backups->OffsetAtIndex(backup) + 1;
                if (backupStart > start) {
                    table = backups;
                    record = backup;
                    start = backupStart;
                }
                if (backup + 1 < backups->Count())
                    end = std::min(end, backups->OffsetAtIndex(backup + 1) + 1);
            }
        }
    }
    KRU_ASSERT(start <= c, "Bad actual paragraph location");
    KRU_ASSERT(end >= start && (end > c || c == length()), "Bad actual paragraph range");
    if (index)
        *index = record;
    if (range)
        *range = {start, end - std::min(start, end)};
    return table;
}

KRSStyle* KRWPStorage::actualParagraphStyleAtCharIndex(std::uint32_t c, std::uint32_t* flags, std::int32_t* level,
                                                       Range* range) const
{
    std::uint32_t record = kNotFoundIndex;
    KRWPAttributeTable* table = forParagraphAtCharIndex(c, &record, range);
    if (flags)
        *flags = table ? table->FlagsAtIndex(record) : 0;
    if (level)
        *level = table ? std::int32_t(table->LevelAtIndex(record)) : 0;
    return table ? dynamic_cast<KRSStyle*>(table->ObjectAtIndex(record)) : nullptr;
}

KRSStyle* KRWPStorage::actualParagraphStyleAtCharIndex(std::uint32_t c) const
{
    return actualParagraphStyleAtCharIndex(c, nullptr, nullptr, nullptr);
}

std::uint32_t KRWPStorage::actualParagraphFlagsAtCharIndex(std::uint32_t c) const
{
    std::uint32_t flags = 0;
    actualParagraphStyleAtCharIndex(c, &flags, nullptr, nullptr);
    return flags;
}

std::int32_t KRWPStorage::actualParagraphLevelAtCharIndex(std::uint32_t c) const
{
    std::int32_t level = 0;
    actualParagraphStyleAtCharIndex(c, nullptr, &level, nullptr);
    return level;
}

void KRWPStorage::setParagraphFieldsAtParIndex(std::uint32_t i, std::uint32_t flags, std::uint32_t level,
                                               const char* badIndexMessage)
{
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs) {
        KRU_ASSERT(false, "No paragraph table for input paragraph index.");
        return;
    }
    if (i >= paragraphs->Count()) {
        KRU_ASSERT(false, "%s", badIndexMessage);
        return;
    }
    paragraphs->SetFlagsAndLevel(i, flags == kNotFoundIndex ? paragraphs->FlagsAtIndex(i) : flags,
                                 level == kNotFoundIndex ? paragraphs->LevelAtIndex(i) : level, true);
}

void KRWPStorage::setParagraphLevelAtParIndex(std::uint32_t level, std::uint32_t i)
{
    setParagraphFieldsAtParIndex(i, kNotFoundIndex, level, "KRWPStorage::setParagraphLevel: bad index");
}

void KRWPStorage::setParagraphLevelAtCharIndex(std::uint32_t level, std::uint32_t c)
{
    createAttributeTable(kParagraphTable);
    setParagraphLevelAtParIndex(level, parIndexAtCharIndex(c));
}

void KRWPStorage::setParagraphFlagsAtParIndex(std::uint32_t flags, std::uint32_t i)
{
    setParagraphFieldsAtParIndex(i, flags, kNotFoundIndex, "KRWPStorage::setParagraphFlags: bad index");
}

void KRWPStorage::setParagraphFlagsAtCharIndex(std::uint32_t flags, std::uint32_t c)
{
    createAttributeTable(kParagraphTable);
    setParagraphFlagsAtParIndex(flags, parIndexAtCharIndex(c));
}

int KRWPStorage::outlineLevelOfParagraph(std::uint32_t i) const
{
    // The outline follows the paragraphs as the reader sees them.
    auto* style = dynamic_cast<KRWPParagraphStyle*>(visibleParagraphStyleAtParIndex(i, nullptr));
    const int level = style ? style->outlineLevel() : -1;
    KRU_ASSERT(level >= -2 && level <= 8, "Invalid outline level!");
    return level;
}

int KRWPStorage::calcOutlineLevelForParagraphAtParIndex(std::uint32_t i) const
{
    const int own = outlineLevelOfParagraph(i);
    if (own != -1)
        return own;
    for (std::uint32_t k = i; k-- > 0;) {
        const int level = outlineLevelOfParagraph(k);
        if (level != -1)
            return (level == -2 ? 0 : level) + 1;
    }
    return 0;
}

std::uint32_t KRWPStorage::parentParIndexForParagraphAtParIndex(std::uint32_t i) const
{
    const int own = outlineLevelOfParagraph(i);
    for (std::uint32_t k = i; k-- > 0;) {
        const int level = outlineLevelOfParagraph(k);
        if (level != -1 && (own == -1 || level < own))
            return k;
    }
    return kNotFoundIndex;
}

std::vector<std::uint32_t> KRWPStorage::childParIndicesForParagraphAtParIndex(std::uint32_t i, bool immediateOnly) const
{
    std::vector<std::uint32_t> children;
    const bool top = i == kNotFoundIndex;
    const int own = top ? 0 : outlineLevelOfParagraph(i);
    if (own == -1)
        return children;
    // The top of the outline holds the paragraphs of every level from 0 on.
    const int stopLevel = top ? -1 : own;
    int reference = -1;
    bool takeAny = true;
    for (std::uint32_t j = top ? 0 : i + 1; j < paragraphCount(); ++j) {
        const int level = outlineLevelOfParagraph(j);
        if (level != -1 && level <= stopLevel)
            break;
        const bool take = !immediateOnly || children.empty() || takeAny || (level != -1 && level <= reference);
        if (!take)
            continue;
        children.push_back(j);
        if (immediateOnly && level != -1) {
            reference = level;
            takeAny = false;
        } else {
            takeAny = true;
        }
    }
    return children;
}

Range KRWPStorage::outlineRangeAtParIndex(std::uint32_t i) const
{
    const bool top = i == kNotFoundIndex;
    const int own = top ? -2 : outlineLevelOfParagraph(i);
    Range range = top ? Range{0, 0} : paragraphRangeAtParIndex(i);
    if (own == -1)
        return range;
    for (std::uint32_t j = top ? 0 : i + 1; j < paragraphCount(); ++j) {
        const int level = outlineLevelOfParagraph(j);
        if (level != -1 && level <= own)
            break;
        range = unionRange(range, paragraphRangeAtParIndex(j));
    }
    return range;
}

Range KRWPStorage::topicRangeAtParIndex(std::uint32_t i) const
{
    if (i >= paragraphCount())
        return Range::notFound();
    Range range = paragraphRangeAtParIndex(i);
    for (std::uint32_t k = i; k-- > 0;) {
        const Range previous = paragraphRangeAtParIndex(k);
        if (previous.length == 0 || characterAtIndex(std::uint32_t(previous.end()) - 1) != 0x0B)
            break;
        range = unionRange(range, previous);
    }
    for (std::uint32_t k = i + 1; k < paragraphCount(); ++k) {
        const Range next = paragraphRangeAtParIndex(k);
        if (next.length == 0 || next.location == 0 || characterAtIndex(next.location - 1) != 0x0B)
            break;
        range = unionRange(range, next);
    }
    return range;
}

int KRWPStorage::calcOutlineLevelForParagraphAtCharIndex(std::uint32_t c) const
{
    return calcOutlineLevelForParagraphAtParIndex(parIndexAtCharIndex(c));
}

Range KRWPStorage::outlineRangeAtCharIndex(std::uint32_t c) const
{
    return outlineRangeAtParIndex(parIndexAtCharIndex(c));
}

Range KRWPStorage::topicRangeAtCharIndex(std::uint32_t c) const
{
    return topicRangeAtParIndex(parIndexAtCharIndex(c));
}

bool KRWPStorage::paragraphCollapsedAtCharIndex(std::uint32_t c) const
{
    return paragraphCollapsedAtParIndex(parIndexAtCharIndex(c));
}

bool KRWPStorage::paragraphHiddenAtCharIndex(std::uint32_t c) const
{
    return paragraphHiddenAtParIndex(parIndexAtCharIndex(c));
}

bool KRWPStorage::paragraphHiddenCharIndexRange(Range range) const
{
    return paragraphHiddenParIndexRange(parIndexRangeWithCharIndexRange(range));
}

// ---------------------------------------------------------------------------------------------
// Sections

std::uint32_t KRWPStorage::sectionCount() const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    return sections ? sections->Count() : 0;
}

KRWPSection* KRWPStorage::sectionAtSectionIndex(std::uint32_t i) const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    return sections && i < sections->Count() ? dynamic_cast<KRWPSection*>(sections->ObjectAtIndex(i)) : nullptr;
}

KRWPSection* KRWPStorage::sectionAtCharIndex(std::uint32_t c, Range* range) const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    if (!sections) {
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    return dynamic_cast<KRWPSection*>(sections->ObjectAtCharacterIndex(c, range));
}

std::uint32_t KRWPStorage::sectionIndexAtCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    return sections ? sections->CharacterIndexToEffectiveIndex(c) : kNotFoundIndex;
}

Range KRWPStorage::textRangeForSectionIndex(std::uint32_t i) const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    if (!sections)
        return {0, length()};
    return runRangeOf(sections, i, length());
}

Range KRWPStorage::sectionRangeIncludingNullForSectionIndex(std::uint32_t i) const
{
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    if (!sections)
        return {0, totalLength()};
    return runRangeOf(sections, i, totalLength());
}

Range KRWPStorage::textRangeNotIncludingSectionBreakForSectionIndex(std::uint32_t i) const
{
    Range range = textRangeForSectionIndex(i);
    if (range.location != kNotFoundIndex && range.length > 0 && characterAtIndex(range.location + range.length - 1) == 0x04)
        --range.length;
    return range;
}

KRWPSection* KRWPStorage::sectionWithName(const QString& name) const
{
    for (std::uint32_t i = 0; i < sectionCount(); ++i) {
        KRWPSection* section = sectionAtSectionIndex(i);
        if (section && section->name() == name)
            return section;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layouts

void KRWPStorage::assertSupportsLayoutStyles() const
{
    if (!supportsLayoutStyles() && !(mStorageStatusFlags & kStorageReadingFlag))
        KRULog(1, "!!PLEASE REPORT BUG!! Storage kind (%d) doesn't support layout styles", mWPKind);
}

std::uint32_t KRWPStorage::layoutStyleCount() const
{
    KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable);
    return layouts ? layouts->Count() : 0;
}

Object* KRWPStorage::layoutStyleNoAssertAtCharIndex(std::uint32_t c, Range* range) const
{
    KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable);
    if (!layouts) {
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    return layouts->ObjectAtCharacterIndex(c, range);
}

Object* KRWPStorage::layoutStyleAtCharIndex(std::uint32_t c, Range* range) const
{
    assertSupportsLayoutStyles();
    return layoutStyleNoAssertAtCharIndex(c, range);
}

std::uint32_t KRWPStorage::layoutStyleIndexAtCharIndex(std::uint32_t c) const
{
    assertSupportsLayoutStyles();
    KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable);
    return layouts ? layouts->CharacterIndexToEffectiveIndex(c) : kNotFoundIndex;
}

Object* KRWPStorage::layoutStyleAtLayoutIndex(std::uint32_t i) const
{
    assertSupportsLayoutStyles();
    KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable);
    return layouts && i < layouts->Count() ? layouts->ObjectAtIndex(i) : nullptr;
}

Range KRWPStorage::layoutStyleRangeForLayoutIndex(std::uint32_t i) const
{
    assertSupportsLayoutStyles();
    return runRangeOf(attributeTable(kLayoutStyleTable), i, length());
}
