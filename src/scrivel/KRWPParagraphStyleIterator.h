#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRSStyle;
class KRWPBaseSelection;
class KRWPController;
class KRWPStorage;

/// Walks the paragraphs a selection touches and answers each one's style (as the reader sees it)
/// once, with its range and index; on request also the empty last paragraph of the text when the
/// selection reaches the end. Lives for one walk; keeps its selection, not the storage, which must
/// outlive it.
class KRWPParagraphStyleIterator {
public:
    /// A selection without ranges, or reaching past the end of the text, is reported as a bad
    /// selection and walked only within the text. Without a selection nothing is answered. A topic
    /// selection decides itself whether the empty paragraph after it is included.
    KRWPParagraphStyleIterator(KRWPController* controller, KRWPBaseSelection* selection,
                               bool includeLastParWhenEmpty = false);
    /// The controller's selection, or the paragraph at its insertion point.
    explicit KRWPParagraphStyleIterator(KRWPController* controller);
    /// The whole text, its empty last paragraph included.
    explicit KRWPParagraphStyleIterator(KRWPStorage* storage);
    ~KRWPParagraphStyleIterator();
    KRWPParagraphStyleIterator(const KRWPParagraphStyleIterator&) = delete;
    KRWPParagraphStyleIterator& operator=(const KRWPParagraphStyleIterator&) = delete;

    /// The next paragraph's style (none at the end), its range within the text and its index;
    /// either out value may be absent.
    KRSStyle* nextStyle(Range* outRange, std::uint32_t* outParIndex = nullptr);
    KRWPBaseSelection* selection() const { return mSelection.get(); }

private:
    void initWithSelection(KRWPBaseSelection* selection, std::uint32_t insertionIndex);

    KRWPStorage* mStorage = nullptr;
    Ref<KRWPBaseSelection> mSelection;
    std::uint32_t mRangeIndex = 0;
    std::uint32_t mCharIndex = 0;
    bool mIncludeLastParWhenEmpty = false;
    bool mStillNeedsToReturnLastPar = false;
};
