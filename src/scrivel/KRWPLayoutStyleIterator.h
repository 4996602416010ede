#pragma once

#include "Range.h"

#include "Object.h"

#include <cstdint>

class KRWPController;
class KRWPFrame;
class KRWPLayoutStyle;
class KRWPSelection;
class KRWPStorage;

/// Walks, for the inspectors, the layout styles that a selection touches: by the storage's
/// layout-style runs where it has them, else by the text boxes the selection runs through. Lives
/// for one pass; keeps its selection, not the controller or the storage.
class KRWPLayoutStyleIterator {
public:
    /// Without a selection, the text box at the insertion point (with text past the last box) or
    /// the layout-style run there is walked.
    KRWPLayoutStyleIterator(KRWPController* controller, KRWPSelection* selection = nullptr);
    ~KRWPLayoutStyleIterator();
    KRWPLayoutStyleIterator(const KRWPLayoutStyleIterator&) = delete;
    KRWPLayoutStyleIterator& operator=(const KRWPLayoutStyleIterator&) = delete;

    /// The next style with its range and text box (either out value may be absent); none at the
    /// end. A step that does not get past its start ends the walk after it.
    KRWPLayoutStyle* nextStyle(Range* outRange, KRWPFrame** outFrame = nullptr);

private:
    KRWPStorage* mStorage = nullptr;
    KRWPController* mController = nullptr;
    Ref<KRWPSelection> mSelection;
    bool mStylesInFrames = false;
    bool mNoChangeInCharIndex = false;
    std::uint32_t mRangeIndex = 0;
    std::uint32_t mCharIndex = 0;
};
