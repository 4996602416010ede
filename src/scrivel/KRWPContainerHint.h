#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>

/// What a laid-out container of paged text leaves behind, compact enough to rebuild the
/// containers of a reopened document without laying it out first.
class KRWPContainerHint : public Object {
    TV_OBJECT(KRWPContainerHint)
public:
    static Ref<KRWPContainerHint> create(Range range, const Rect& frameBounds, std::uint32_t pageIndex,
                                         std::uint32_t sectionIndex, std::uint32_t layoutIndex,
                                         float attachmentPosition, std::uint32_t anchorCharIndex,
                                         bool probablyHasNumericLabel, bool notValid);

    Range range() const { return mRange; }
    const Rect& frameBounds() const { return mFrameBounds; }
    float attachmentPosition() const { return mAttachmentPosition; }
    std::uint32_t anchorCharIndex() const { return mAnchorCharIndex; }
    std::uint32_t pageIndex() const { return mPageIndex; }
    std::uint32_t sectionIndex() const { return mSectionIndex; }
    std::uint32_t layoutIndex() const { return mLayoutIndex; }
    bool probablyHasNumericLabel() const { return mProbablyHasNumericLabel; }
    /// The container's layout was known to be out of date.
    bool notValid() const { return mNotValid; }
    /// One line with every field.
    QString description() const override;

protected:
    KRWPContainerHint() = default;
    ~KRWPContainerHint() override = default;

private:
    Range mRange{0, 0};
    Rect mFrameBounds;
    float mAttachmentPosition = 0;
    std::uint32_t mAnchorCharIndex = 0;
    std::uint32_t mPageIndex = 0;
    std::uint32_t mSectionIndex = 0;
    std::uint32_t mLayoutIndex = 0;
    bool mProbablyHasNumericLabel = false;
    bool mNotValid = false;
};
