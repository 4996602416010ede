#pragma once

#include "Range.h"

#include "Object.h"

#include <cstdint>
#include <vector>

class KRWPAttributeTableContainer;
class KRWPChange;
class KRWPStorage;

/// Walks the tracked changes over a range of text in character order, across all change
/// tables: each step gives one change run, its change and its range clipped to the range walked.
/// Runs that start together come in the order of their tables. The runs are taken when the
/// enumerator is made; edits afterwards are not seen.
class KRWPChangeEnumerator {
public:
    /// Over the range of a text of `charCount` characters whose tables the container holds.
    KRWPChangeEnumerator(KRWPAttributeTableContainer* container, std::uint32_t charCount, Range range);
    /// Over the whole storage.
    explicit KRWPChangeEnumerator(KRWPStorage* storage);

    /// The current change; none once past the last.
    KRWPChange* change() const;
    /// The current run's range; not-found once past the last.
    Range range() const;
    /// Steps to the next run; false once past the last.
    bool next();

private:
    struct Run {
        Ref<KRWPChange> change;
        Range range;
    };
    void collect(KRWPAttributeTableContainer* container, std::uint32_t charCount, Range range);

    std::vector<Run> mRuns;
    std::size_t mIndex = 0;
};
