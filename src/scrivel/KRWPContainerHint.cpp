#include "KRWPContainerHint.h"

#include <limits>

TV_DEFINE_CLASS(KRWPContainerHint, Object)

Ref<KRWPContainerHint> KRWPContainerHint::create(Range range, const Rect& frameBounds, std::uint32_t pageIndex,
                                                 std::uint32_t sectionIndex, std::uint32_t layoutIndex,
                                                 float attachmentPosition, std::uint32_t anchorCharIndex,
                                                 bool probablyHasNumericLabel, bool notValid)
{
    auto hint = Ref<KRWPContainerHint>::adopt(new KRWPContainerHint);
    hint->mRange = range;
    hint->mFrameBounds = frameBounds;
    hint->mPageIndex = pageIndex;
    hint->mSectionIndex = sectionIndex;
    hint->mLayoutIndex = layoutIndex;
    hint->mAttachmentPosition = attachmentPosition;
    hint->mAnchorCharIndex = anchorCharIndex;
    hint->mProbablyHasNumericLabel = probablyHasNumericLabel;
    hint->mNotValid = notValid;
    return hint;
}

QString KRWPContainerHint::description() const
{
    const Rect& f = mFrameBounds;
    return QStringLiteral("Range=(%1, +%2), frameBounds={{%3, %4}, {%5, %6}}, pageIndex=%7, sectionIndex=%8, "
                          "layoutIndex=%9, attachmentPosition=%10, anchorCharIndex=%11, numericLabel=%12, "
                          "notValid=%13")
        .arg(int(mRange.location))
        .arg(int(mRange.length))
        .arg(double(f.origin.x))
        .arg(double(f.origin.y))
        .arg(double(f.size.width))
        .arg(double(f.size.height))
        .arg(int(mPageIndex))
        .arg(int(mSectionIndex))
        .arg(int(mLayoutIndex))
        .arg(QString::number(double(mAttachmentPosition), 'g', std::numeric_limits<float>::max_digits10))
        .arg(int(mAnchorCharIndex))
        .arg(mProbablyHasNumericLabel ? QStringLiteral("PROBABLY") : QStringLiteral("NO"))
        .arg(mNotValid ? QStringLiteral("YES") : QStringLiteral("NO"));
}
