#pragma once

#include "KRWPMargins.h"

#include "Object.h"

class KRWPController;
class KRWPRulerController;
class View;

/// The horizontal extent of the column the ruler shows: for paged text the page's body between
/// its margins, with the layout margins inside it; for a text box, table cell or note the frame
/// with its padding.
class ColumnMetrics {
public:
    ColumnMetrics(const KRWPRulerController& rulerController, unsigned pageIndex);

    KRWPController* controller() const { return mController; }
    int storageKind() const { return mStorageKind; }
    bool isPaged() const { return mPaged; }
    View* clientView() const { return mClientView; }
    unsigned pageIndex() const { return mPageIndex; }
    KRWPMargins* pageMargins() const { return mPageMargins.get(); }
    float leftMargin() const { return mLeftMargin; }
    float rightMargin() const { return mRightMargin; }
    float columnOrigin() const { return mColumnOrigin; }
    float columnWidth() const { return mColumnWidth; }
    /// Paged text: origin + width. Other text: origin + left margin + the width left between the
    /// margins (never below 0).
    float GetRightEdgeLocation() const;

private:
    KRWPController* mController = nullptr;
    int mStorageKind = 0;
    bool mPaged = false;
    View* mClientView = nullptr;
    unsigned mPageIndex = 0;
    Ref<KRWPMargins> mPageMargins;
    float mLeftMargin = 0;
    float mRightMargin = 0;
    float mColumnOrigin = 0;
    float mColumnWidth = 0;
};
