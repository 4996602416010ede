#include "ColumnMetrics.h"

#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPMargins.h"
#include "KRWPPadding.h"
#include "KRWPPrintInfo.h"
#include "KRWPRulerController.h"
#include "KRWPRulerView.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include <algorithm>

ColumnMetrics::ColumnMetrics(const KRWPRulerController& rulerController, unsigned pageIndex)
{
    mController = rulerController.wpController();
    const KRWPStorage* storage = mController ? mController->storage() : nullptr;
    mStorageKind = storage ? storage->wpKind() : 0;
    mPaged = mStorageKind != KRWPStorageKindTextBox && mStorageKind != KRWPStorageKindNote
        && mStorageKind != KRWPStorageKindCell;
    KRWPRulerView* ruler = rulerController.rulerView();
    mClientView = ruler ? ruler->clientView() : nullptr;
    mPageIndex = mPaged ? pageIndex : 0;
    const KRWPPrintInfo* printInfo = rulerController.printInfo();
    KRWPMargins* margins = printInfo ? printInfo->pageMargins() : nullptr;
    mPageMargins = margins ? Ref<KRWPMargins>::retain(margins) : KRWPMargins::margins();

    if (mPaged) {
        const int pageNumber = int(mPageIndex) + 1;
        mColumnOrigin = mPageMargins->leftInsetForPage(pageNumber);
        const float pageWidth = ruler ? ruler->pageRect().size.width : 0;
        mColumnWidth = pageWidth - mPageMargins->rightInsetForPage(pageNumber) - mColumnOrigin;
        const Ref<Object> value =
            mController ? mController->valueForProperty(KRWPLayoutMarginsProperty()) : Ref<Object>();
        if (const auto* layoutMargins = objectCast<const KRWPPadding>(value.get())) {
            mLeftMargin = layoutMargins->leftInset();
            mRightMargin = layoutMargins->rightInset();
        }
        return;
    }
    mColumnOrigin = 0;
    const KRWPFrame* frame = mController ? mController->textFrame() : nullptr;
    mColumnWidth = frame ? frame->size().width : 0;
    const KRWPLayoutStyle* style = frame ? frame->layoutStyle() : nullptr;
    if (!style && frame && frame->layoutManager())
        style = frame->getLayoutStyle();
    const Ref<Object> value = style ? style->valueForProperty(KRWPPaddingProperty()) : Ref<Object>();
    if (const auto* padding = objectCast<const KRWPPadding>(value.get())) {
        mLeftMargin = padding->leftInset();
        mRightMargin = padding->rightInset();
    }
}

float ColumnMetrics::GetRightEdgeLocation() const
{
    if (mPaged)
        return mColumnOrigin + mColumnWidth;
    return mColumnOrigin + mLeftMargin + std::max(mColumnWidth - mLeftMargin - mRightMargin, 0.0f);
}
