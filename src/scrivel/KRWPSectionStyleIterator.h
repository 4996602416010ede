#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRWPBaseSelection;
class KRWPController;
class KRWPSection;
class KRWPSectionStyle;
class KRWPStorage;

/// Walks the sections a selection touches, in text order, each once. Lives for one walk; keeps its
/// selection, not the storage, which must outlive it.
class KRWPSectionStyleIterator {
public:
    /// A selection without ranges or reaching past the text is reported as a bad selection and
    /// walked within the text; without one, the section at the insertion point is walked.
    KRWPSectionStyleIterator(KRWPController* controller, KRWPBaseSelection* selection = nullptr);
    ~KRWPSectionStyleIterator();
    KRWPSectionStyleIterator(const KRWPSectionStyleIterator&) = delete;
    KRWPSectionStyleIterator& operator=(const KRWPSectionStyleIterator&) = delete;

    /// The next section with its range (the out value may be absent); none at the end.
    KRWPSection* nextSection(Range* outRange);
    /// That section's style; none at the end.
    KRWPSectionStyle* nextStyle(Range* outRange);

private:
    KRWPStorage* mStorage = nullptr;
    Ref<KRWPBaseSelection> mSelection;
    std::uint32_t mRangeIndex = 0;
    std::uint32_t mCharIndex = 0;
};
