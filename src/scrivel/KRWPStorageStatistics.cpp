// The storage's statistics: counts kept per paragraph, invalidated by edits and recounted within
// a time budget, so that a statistics window can refresh often without stalling typing.

#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPController.h"
#include "KRWPSelection.h"
#include "KRWPStatistics.h"
#include "KRWPStorageSearchEngine.h"

#include "KRUAssert.h"
#include "KRUSearchPosition.h"

#include "CharacterSet.h"
#include "Number.h"

#include <chrono>
#include <functional>

namespace {

std::function<double()>& statisticsClock()
{
    static std::function<double()> clock;
    return clock;
}

double statisticsNow()
{
    if (const auto& clock = statisticsClock())
        return clock();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::uint32_t kStatisticsUnknown = KRWPStorageStatistics::Unknown;

} // namespace

void KRWPStorage::setStatisticsClockForTesting(std::function<double()> clock)
{
    statisticsClock() = std::move(clock);
}

void KRWPStorage::pMarkStatisticsChangedForRange(Range range)
{
    // The dirty range is kept whether or not statistics are tracked; the paragraphs' counts only
    // while they are.
    const bool inside = mStatisticsDirtyRange.location != Range::NotFound
                     && range.location >= mStatisticsDirtyRange.location
                     && range.location + range.length <= mStatisticsDirtyRange.location + mStatisticsDirtyRange.length;
    if (!inside) {
        if (mStatisticsDirtyRange.location == Range::NotFound)
            mStatisticsDirtyRange = range;
        else
            mStatisticsDirtyRange = unionRange(mStatisticsDirtyRange, range);
    }
    if (mStatisticsTrackingDepth == 0)
        return;
    // Paragraphs are invalidated even inside the dirty range: one recounted since it was widened
    // would otherwise keep the counts from before this edit.
    if (KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable)) {
        const std::uint32_t first = parIndexAtCharIndex(range.location);
        const std::uint32_t last = parIndexAtCharIndex(std::min(range.location + range.length, length()));
        if (first != Range::NotFound && last != Range::NotFound)
            paragraphs->InvalidateStatisticsWithStart(first, last);
    }
    mStatistics.isDirty = true;
}

void KRWPStorage::setStatisticsTrackingDepth(int depth)
{
    const int current = mStatisticsTrackingDepth;
    if (depth == current)
        return;
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs) {
        KRU_FAIL("No paragraph table for statistics.");
        return;
    }
    if (current > 0 && depth == 0) {
        paragraphs->ResetStatistics(true);
    } else {
        paragraphs->ResetStatistics(current == 0);
        const bool dirty = mStatistics.isDirty;
        mStatistics = KRWPStorageStatistics();
        mStatistics.isDirty = current == 2 ? dirty : true;
    }
    mStatisticsTrackingDepth = depth;
}

std::uint32_t KRWPStorage::pLineCount() const
{
    // No layout manager lays the text out yet: there are no lines to count.
    return 0;
}

void KRWPStorage::pGetStatisticsForParagraphRange(std::uint32_t first, std::uint32_t count, KRUSearchPosition* position,
                                                  KRWPStorageSearchEngine* engine, std::uint32_t milliseconds,
                                                  double startTime, std::uint32_t* attachments,
                                                  std::uint32_t* paragraphCounter, std::uint32_t* words,
                                                  std::uint32_t* characters, std::uint32_t* whitespace,
                                                  bool* leftSomeDirty)
{
    const CharacterSet& control = KRWPStorageSearchEngine::controlSet();
    KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable);
    if (!paragraphs) {
        KRU_FAIL("No table.");
        return;
    }
    const bool detailed = mStatisticsTrackingDepth == 2;
    const std::uint32_t total = paragraphs->Count();
    const std::uint32_t end = count == kStatisticsUnknown || first + count > total ? total : first + count;
    bool timeIsUp = false;
    for (std::uint32_t i = first; i < end; ++i) {
        const std::uint32_t start = paragraphs->OffsetAtIndex(i);
        const std::uint32_t stop = i + 1 < total ? paragraphs->OffsetAtIndex(i + 1) : length();
        const Range range{start, stop > start ? stop - start : 0};
        const char16_t firstCharacter = characterAtIndex(start);
        const bool counts = range.length > 1 || !control.contains(firstCharacter) || firstCharacter == 0x0009
                         || firstCharacter == 0xFFFC || firstCharacter == 0x000E;
        if (!counts)
            continue;
        if (paragraphCounter)
            ++*paragraphCounter;
        std::uint32_t wordCount = kStatisticsUnknown;
        const KRWPStatistics* cached = paragraphs->StatisticsAtIndex(i, &wordCount);
        KRWPStatistics fresh;
        const KRWPStatistics* use = cached;
        if ((detailed && (!cached || !cached->valid)) || wordCount == kStatisticsUnknown) {
            if (timeIsUp) {
                if (leftSomeDirty)
                    *leftSomeDirty = true;
                continue;
            }
            std::uint32_t counted = 0;
            if (position && engine) {
                position->setRange(range);
                engine->lexicalCounts(QString(), &counted, &fresh.characters, &fresh.whitespace, &fresh.graphics,
                                      position);
            }
            fresh.valid = true;
            paragraphs->SetStatisticsAtIndex(i, detailed, &fresh, counted);
            wordCount = counted;
            use = &fresh;
        }
        if (words)
            *words += wordCount;
        if (use) {
            if (characters)
                *characters += use->characters;
            if (whitespace)
                *whitespace += use->whitespace;
            if (attachments)
                *attachments += use->graphics;
        }
        if (!timeIsUp && milliseconds != kStatisticsUnknown)
            timeIsUp = statisticsNow() - startTime > double(milliseconds);
    }
}

void KRWPStorage::privateGetRangePartsForSelectionRange(Range range, Range* startPartial, Range* middleWhole,
                                                        Range* endPartial) const
{
    Range first = Range::notFound();
    Range middle = Range::notFound();
    Range last = Range::notFound();
    const std::uint32_t f = parIndexAtCharIndex(range.location);
    const std::uint32_t l = parIndexAtCharIndex(range.location + range.length);
    if (f == Range::NotFound || l == Range::NotFound) {
        KRU_FAIL("Paragraph(s) not found based on selection location");
    } else {
        const Range firstParagraph = paragraphRangeAtParIndex(f);
        const std::uint32_t firstEnd = firstParagraph.location + firstParagraph.length;
        const std::uint32_t rangeEnd = range.location + range.length;
        if (rangeEnd < firstEnd) {
            first = range;
        } else {
            first = {range.location, firstEnd - range.location};
            if (rangeEnd > firstEnd) {
                std::uint32_t lastReached = f + 1;
                if (l > f + 1) {
                    middle = {f + 1, l - f - 1};
                    lastReached = l;
                }
                const std::uint32_t lastStart = paragraphRangeAtParIndex(lastReached).location;
                if (rangeEnd > lastStart)
                    last = {lastStart, rangeEnd - lastStart};
            }
        }
    }
    if (startPartial)
        *startPartial = first;
    if (middleWhole)
        *middleWhole = middle;
    if (endPartial)
        *endPartial = last;
}

KRWPStorageStatistics KRWPStorage::pGetStatisticsForSearchPosition(KRUSearchPosition* position,
                                                                  KRWPStorageSearchEngine* engine,
                                                                  std::uint32_t milliseconds, int depth,
                                                                  const KRWPBaseSelection* selection)
{
    if (mStatisticsTrackingDepth == 0)
        setStatisticsTrackingDepth(depth);
    const double startTime = statisticsNow();
    Ref<KRUSearchPosition> counting = KRUSearchPosition::make();
    counting->setStorage(Ref<Object>::retain(this));
    KRWPStorageStatistics result;
    result.drawables = result.paragraphs = result.words = result.characters = result.wsCharacters = 0;
    result.layoutLines = kStatisticsUnknown;
    std::uint32_t withinOneParagraph = 0;
    const std::uint32_t rangeCount = selection ? selection->rangeCount() : 0;
    for (std::uint32_t r = 0; r < rangeCount; ++r) {
        Range first, middle, last;
        privateGetRangePartsForSelectionRange(selection->rangeAtIndex(r), &first, &middle, &last);
        for (const Range& part : {first, last}) {
            if (part.location == Range::NotFound || part.length == 0)
                continue;
            std::uint32_t characters = 0, whitespace = 0;
            counting->setRange(part);
            if (engine)
                engine->lexicalCounts(QString(), &result.words, &characters, &whitespace, &result.drawables,
                                      counting.get());
            result.characters += characters;
            result.wsCharacters += whitespace;
            if (characters + whitespace > 0)
                ++result.paragraphs;
        }
        bool dirty = false;
        if (middle.location != Range::NotFound)
            pGetStatisticsForParagraphRange(middle.location, middle.length, counting.get(), engine, milliseconds,
                                            startTime, &result.drawables, &result.paragraphs, &result.words,
                                            &result.characters, &result.wsCharacters, &dirty);
        if (r + 1 == rangeCount)
            result.isDirty = dirty;
        if (last.location == Range::NotFound && middle.location == Range::NotFound)
            ++withinOneParagraph;
    }
    if (rangeCount > 1)
        result.paragraphs -= std::min(result.paragraphs, withinOneParagraph);
    Q_UNUSED(position);
    return result;
}

KRWPStorageStatistics KRWPStorage::getStatisticsForSearchPosition(KRUSearchPosition* position,
                                                                 KRWPStorageSearchEngine* engine,
                                                                 std::uint32_t milliseconds, int depth)
{
    const auto* cookie = position ? objectCast<const Number>(position->cookie()) : nullptr;
    KRWPSelection* selection = mController ? mController->selection() : nullptr;
    if (selection && cookie && cookie->boolValue())
        return pGetStatisticsForSearchPosition(position, engine, milliseconds, depth, selection);
    const double startTime = statisticsNow();
    if (mStatisticsTrackingDepth == 0)
        setStatisticsTrackingDepth(depth);
    if (mStatistics.words == kStatisticsUnknown || (milliseconds != 0 && mStatistics.isDirty)) {
        KRWPStorageStatistics counts;
        counts.drawables = counts.paragraphs = counts.words = counts.characters = counts.wsCharacters = 0;
        bool leftSomeDirty = false;
        Ref<KRUSearchPosition> counting;
        if (!position || position->storage() != this) {
            counting = KRUSearchPosition::make();
            counting->setStorage(Ref<Object>::retain(this));
            position = counting.get();
        }
        pGetStatisticsForParagraphRange(0, kStatisticsUnknown, position, engine, milliseconds, startTime,
                                        &counts.drawables, &counts.paragraphs, &counts.words, &counts.characters,
                                        &counts.wsCharacters, &leftSomeDirty);
        // No layout manager reports that it is laying the text out, so the lines are known.
        counts.layoutLines = pLineCount();
        counts.isDirty = leftSomeDirty || counts.layoutLines == kStatisticsUnknown;
        mStatistics = counts;
        if (!counts.isDirty)
            pClearStatisticsRange();
    }
    return mStatistics;
}
