#include "KRWPCoreStringWrapper.h"

#include "KRWPBaseSelection.h"
#include "KRWPCharacterSetAdditions.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "Format.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPCoreStringWrapper, Object)

KRWPCoreStringWrapper::KRWPCoreStringWrapper(const QString& source)
    : mSourceString(source), mInitialRange{0, std::uint32_t(source.size())}
{
}

KRWPCoreStringWrapper::~KRWPCoreStringWrapper() = default;

Ref<KRWPCoreStringWrapper> KRWPCoreStringWrapper::create(const QString& source)
{
    return Ref<KRWPCoreStringWrapper>::adopt(new KRWPCoreStringWrapper(source));
}

void KRWPCoreStringWrapper::allocOffsets()
{
    if (!mOffsets)
        mOffsets = std::make_unique<KRWPOffsetDeltaTable>();
}

void KRWPCoreStringWrapper::beginPass()
{
    if (mApplied || mHasConvertedString) {
        KRU_FAIL("KRWPCoreStringWrapper is single pass only. Use KRWPStringWrapper to make two passes.");
        mHasConvertedString = false;
        mConvertedString.clear();
        mOffsets.reset();
    }
}

void KRWPCoreStringWrapper::applyDeletions(const KRWPBaseSelection* deletions)
{
    beginPass();
    mApplied = true;
    mInsertion = false;
    if (!deletions || deletions->rangeCount() == 0)
        return;
    mConvertedString = mSourceString;
    mHasConvertedString = true;
    allocOffsets();
    if (mOffsets->empty())
        mOffsets->push_back({0, 0, 0});
    const auto sourceLength = std::uint32_t(mSourceString.size());
    std::vector<Range> removed;
    std::int32_t removedSoFar = 0;
    for (std::uint32_t i = 0; i < deletions->rangeCount(); ++i) {
        Range range = deletions->rangeAtIndex(i);
        if (range.location >= sourceLength)
            break;
        range.length = std::min(range.length, sourceLength - range.location);
        if (range.length == 0)
            continue;
        const std::uint32_t converted = range.location - std::uint32_t(removedSoFar);
        std::uint32_t bound = 0;
        removedSoFar = DeltaAtLowerBoundOffset(*mOffsets, converted, &bound) + std::int32_t(range.length);
        InsertOffsetAndDeltaAtIndex(*mOffsets, converted, removedSoFar, range.location, bound,
                                    std::int32_t(range.length));
        removed.push_back(range);
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        mConvertedString.remove(qsizetype(it->location), qsizetype(it->length));
}

void KRWPCoreStringWrapper::applyInsertions(const std::vector<std::uint32_t>& indexes, const QStringList& values)
{
    beginPass();
    if (indexes.size() != std::size_t(values.size())) {
        KRU_FAIL("There must be one value for each insertion index.");
        return;
    }
    mApplied = true;
    mInsertion = true;
    if (indexes.empty())
        return;
    mConvertedString = mSourceString;
    mHasConvertedString = true;
    allocOffsets();
    if (mOffsets->empty())
        mOffsets->push_back({0, 0, 0});
    const auto sourceLength = std::uint32_t(mSourceString.size());
    std::int32_t added = 0;
    std::vector<std::size_t> applied;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const std::uint32_t x = indexes[i];
        // An empty value would leave a placeholder the table counts as gone: callers skip them.
        if (x >= sourceLength || values[qsizetype(i)].isEmpty())
            continue;
        const auto length = std::int32_t(values[qsizetype(i)].size());
        const std::uint32_t t = x + std::uint32_t(added) + 1;
        std::uint32_t bound = 0;
        const std::int32_t delta = DeltaAtLowerBoundOffset(*mOffsets, t, &bound) + (length - 1);
        if (length != 1) {
            InsertOffsetAndDeltaAtIndex(*mOffsets, t, delta, x, bound, length - 1);
            added = delta;
        }
        applied.push_back(i);
    }
    for (auto it = applied.rbegin(); it != applied.rend(); ++it)
        mConvertedString.replace(qsizetype(indexes[*it]), 1, values[qsizetype(*it)]);
}

Range KRWPCoreStringWrapper::sourceRangeFromConvertedRange(Range range) const
{
    if (!mOffsets)
        return range;
    const KRWPOffsetDeltaTable& table = *mOffsets;
    const std::uint32_t start = range.location;
    const std::uint32_t end = range.location + range.length;
    if (mInsertion) {
        const std::int64_t fromDelta = std::int64_t(start) - DeltaAtOffset(table, start);
        const std::uint32_t location = std::uint32_t(std::max<std::int64_t>(
            std::max<std::int64_t>(fromDelta, 0), OriginalOffsetAtOffset(table, start)));
        const std::uint32_t last = end == 0 ? 0 : end - 1;
        std::int64_t sourceEnd = std::int64_t(end) - DeltaAtOffset(table, last);
        sourceEnd = std::max<std::int64_t>(sourceEnd, std::int64_t(location) + 1);
        return {location, std::uint32_t(sourceEnd - location)};
    }
    const std::int32_t atStart = DeltaAtOffset(table, start);
    const std::uint32_t last = (range.length == 0 || end == 0) ? start : end - 1;
    const std::int32_t atLast = DeltaAtOffset(table, last);
    return {std::uint32_t(std::int64_t(start) + atStart), std::uint32_t(std::int64_t(range.length) + atLast - atStart)};
}

std::uint32_t KRWPCoreStringWrapper::convertedLocationFromSourceLocation(std::uint32_t s) const
{
    if (!mOffsets)
        return s;
    const KRWPOffsetDeltaTable& table = *mOffsets;
    for (std::uint32_t j = std::uint32_t(table.size()); j-- > 0;) {
        const std::uint32_t o = table[j].sourceOffset;
        const std::int32_t before = DeltaBeforeOffset(table, j);
        const std::int32_t own = OriginalDeltaAtOffset(table, j);
        if (mInsertion) {
            if (s > o)
                return std::uint32_t(std::int64_t(s) + before + own);
        } else if (s >= o) {
            const std::int64_t into = std::min<std::int64_t>(std::int64_t(s - o), own);
            return std::uint32_t(std::int64_t(s) - before - into);
        }
    }
    return s;
}

bool KRWPCoreStringWrapper::removeSmartQuotes()
{
    if (mSourceString.isNull())
        return false;
    QString text = convertedString();
    bool replaced = false;
    const CharacterSet& singles = smartSingleQuotesCharacterSet();
    const CharacterSet& doubles = smartDoubleQuotesCharacterSet();
    for (QChar& c : text) {
        if (singles.contains(c.unicode())) {
            c = QLatin1Char('\'');
            replaced = true;
        } else if (doubles.contains(c.unicode())) {
            c = QLatin1Char('"');
            replaced = true;
        }
    }
    if (!replaced)
        return false;
    mConvertedString = text;
    mHasConvertedString = true;
    return true;
}

void KRWPCoreStringWrapper::replaceCharactersOfType(int type, const QString& replacement)
{
    if (replacement.size() != 1) {
        KRU_FAIL("Invalid replacement string will mess up string wrapper's ranges");
        return;
    }
    if (!mHasConvertedString) {
        mConvertedString = mSourceString;
        mHasConvertedString = true;
    }
    KRWPStorage::convertCharactersInMutableString(mConvertedString, replacement, type);
}

QString KRWPCoreStringWrapper::description() const
{
    QString text = formatted("string is %@", convertedString());
    if (mOffsets)
        text += QLatin1Char('\n') + Description(*mOffsets);
    return text;
}
