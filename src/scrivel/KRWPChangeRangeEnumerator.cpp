#include "KRWPChangeRangeEnumerator.h"

#include "KRWPChange.h"
#include "KRWPChangeEnumerator.h"
#include "KRWPStorage.h"

#include <algorithm>

int KRWPChangeRangeEnumerator::visualizationForChange(const KRWPChange* change)
{
    return change && change->isDeletion() && change->hidden() ? kVisualizationHidden : kVisualizationNone;
}

KRWPChangeRangeEnumerator::KRWPChangeRangeEnumerator(KRWPStorage* storage, Range range)
{
    if (!storage)
        return;
    struct Piece {
        Ref<KRWPChange> change;
        Range range;
        int visualization;
        std::size_t order;
    };
    std::vector<Piece> pieces;
    KRWPChangeEnumerator changes(storage->attributeTableContainer(), storage->length(), range);
    for (std::size_t order = 0; changes.change(); changes.next(), ++order) {
        KRWPChange* change = changes.change();
        pieces.push_back({Ref<KRWPChange>::retain(change), changes.range(), visualizationForChange(change), order});
    }
    if (pieces.empty())
        return;

    // Every place where some change starts or ends splits the text; each piece between two
    // such places takes the change that governs it.
    std::vector<std::uint32_t> bounds;
    for (const Piece& piece : pieces) {
        bounds.push_back(piece.range.location);
        bounds.push_back(piece.range.location + piece.range.length);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        const std::uint32_t start = bounds[b];
        const std::uint32_t stop = bounds[b + 1];
        const Piece* governing = nullptr;
        for (const Piece& piece : pieces) {
            if (piece.range.location > start || piece.range.location + piece.range.length < stop)
                continue;
            if (!governing || (piece.visualization > governing->visualization)
                || (piece.visualization == governing->visualization && piece.order < governing->order))
                governing = &piece;
        }
        if (!governing)
            continue;
        if (!mRuns.empty()) {
            Run& last = mRuns.back();
            if (last.change.get() == governing->change.get() && last.visualization == governing->visualization
                && last.range.location + last.range.length == start) {
                last.range.length = stop - last.range.location;
                continue;
            }
        }
        mRuns.push_back({governing->change, Range{start, stop - start}, governing->visualization});
    }
}

int KRWPChangeRangeEnumerator::changeVisualization() const
{
    return mIndex < mRuns.size() ? mRuns[mIndex].visualization : kVisualizationNone;
}

Range KRWPChangeRangeEnumerator::changeRange() const
{
    return mIndex < mRuns.size() ? mRuns[mIndex].range : Range::notFound();
}

KRWPChange* KRWPChangeRangeEnumerator::change() const
{
    return mIndex < mRuns.size() ? mRuns[mIndex].change.get() : nullptr;
}

bool KRWPChangeRangeEnumerator::next()
{
    if (mIndex < mRuns.size())
        ++mIndex;
    return mIndex < mRuns.size();
}
