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
    KRWPController* controller = rulerController.wpController();
    const KRWPStorage* storage = controller ? controller->storage() : nullptr;
    const int storageKind = storage ? storage->wpKind() : 0;
    mPaged = storageKind != KRWPStorageKindTextBox && storageKind != KRWPStorageKindNote
        && storageKind != KRWPStorageKindCell;
    mPageIndex = mPaged ? pageIndex : 0;

    if (mPaged) {
        const KRWPPrintInfo* printInfo = rulerController.printInfo();
        KRWPMargins* margins = printInfo ? printInfo->pageMargins() : nullptr;
        const Ref<KRWPMargins> pageMargins = margins ? Ref<KRWPMargins>::retain(margins) : KRWPMargins::margins();
        const KRWPRulerView* ruler = rulerController.rulerView();
        const int pageNumber = int(mPageIndex) + 1;
        mColumnOrigin = pageMargins->leftInsetForPage(pageNumber);
        const float pageWidth = ruler ? ruler->pageRect().size.width : 0;
        mColumnWidth = pageWidth - pageMargins->rightInsetForPage(pageNumber) - mColumnOrigin;
        const Ref<Object> value =
            controller ? controller->valueForProperty(KRWPLayoutMarginsProperty()) : Ref<Object>();
        if (const auto* layoutMargins = objectCast<const KRWPPadding>(value.get())) {
            mLeftMargin = layoutMargins->leftInset();
            mRightMargin = layoutMargins->rightInset();
        }
        return;
    }
    mColumnOrigin = 0;
    const KRWPFrame* frame = controller ? controller->textFrame() : nullptr;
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
