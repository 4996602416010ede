#pragma once

#include "Range.h"

#include "Object.h"

#include <cstdint>
#include <vector>

class KRWPChange;
class KRWPStorage;

/// Walks how tracked changes show over a range of a storage, for layout: the runs of text that
/// changes cover, in order and never overlapping, each with its change and its visualization
/// (0 shown as it stands, 1 hidden: deleted text whose change is hidden). Text no change covers
/// gives no run. Where changes of several tables overlap, a hidden one governs, so that hidden
/// text is never laid out; otherwise the first in table order. Neighbouring pieces of one change
/// with one visualization are one run. The runs are taken when the enumerator is made.
class KRWPChangeRangeEnumerator {
public:
    enum : int { kVisualizationNone = 0, kVisualizationHidden = 1 };

    KRWPChangeRangeEnumerator(KRWPStorage* storage, Range range);

    /// The current run's visualization; 0 once past the last.
    int changeVisualization() const;
    /// The current run's range, clipped to the range walked; not-found once past the last.
    Range changeRange() const;
    /// The current run's change; none once past the last.
    KRWPChange* change() const;
    /// Steps to the next run; false once past the last.
    bool next();
    bool atEnd() const { return mIndex >= mRuns.size(); }

    /// How the change shows: hidden when it is a deletion marked hidden.
    static int visualizationForChange(const KRWPChange* change);

private:
    struct Run {
        Ref<KRWPChange> change;
        Range range;
        int visualization;
    };

    std::vector<Run> mRuns;
    std::size_t mIndex = 0;
};
