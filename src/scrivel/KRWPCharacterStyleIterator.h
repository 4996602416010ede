#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRWPBaseSelection;
class KRWPCharacterStyle;
class KRWPController;
class KRWPStorage;

/// Walks the character-style runs of a selection, clipped to its ranges and, on request, cut
/// where the paragraph style changes, so that the ruler and the inspectors can tell one style from
/// a mixed state. Without a selection it answers once, for an insertion point: the pending typing
/// style, or the style of the character there. Lives for one walk; keeps its selection, not the
/// storage or the controller, which must outlive it.
class KRWPCharacterStyleIterator {
public:
    /// A selection reaching past the end of the text is reported and cut to the text; one left
    /// without ranges counts as none.
    KRWPCharacterStyleIterator(KRWPStorage* storage, KRWPBaseSelection* selection);
    KRWPCharacterStyleIterator(KRWPController* controller, KRWPBaseSelection* selection,
                               bool stopAtParagraphStyleChanges = false);
    /// The controller's own selection; with no selection object, the insertion point, which reports
    /// the character before it (the one whose style typing continues).
    explicit KRWPCharacterStyleIterator(KRWPController* controller);
    ~KRWPCharacterStyleIterator();
    KRWPCharacterStyleIterator(const KRWPCharacterStyleIterator&) = delete;
    KRWPCharacterStyleIterator& operator=(const KRWPCharacterStyleIterator&) = delete;

    /// Whether a run was produced; the style (none for text without one) and its range go to the
    /// out values, either of which may be absent. After the end the style is none.
    bool nextCharacterStyle(KRWPCharacterStyle** outStyle, Range* outRange);
    /// The first index after the current one where the paragraph style changes, or where the
    /// search reached the limit (cut to the text).
    std::uint32_t getNextParagraphStyleChangeCharIndex(std::uint32_t limit);

private:
    void initWithStorage(KRWPStorage* storage, KRWPBaseSelection* selection);

    KRWPController* mController = nullptr;
    KRWPStorage* mStorage = nullptr;
    Ref<KRWPBaseSelection> mSelection;
    std::uint32_t mRangeIndex = 0;
    std::uint32_t mCharIndex = 0;
    std::uint32_t mInsertionCharIndex = 0;
    std::uint32_t mParagraphStyleChangeCharIndex = 0;
    bool mStopAtParStyleChange = false;
};
