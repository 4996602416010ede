#pragma once

class KRWPRulerController;

/// The horizontal extent of the column the ruler shows: for paged text the page's body between
/// its margins, with the layout margins inside it; for a text box, table cell or note the frame
/// with its padding.
class ColumnMetrics {
public:
    ColumnMetrics(const KRWPRulerController& rulerController, unsigned pageIndex);

    bool isPaged() const { return mPaged; }
    unsigned pageIndex() const { return mPageIndex; }
    float leftMargin() const { return mLeftMargin; }
    float rightMargin() const { return mRightMargin; }
    float columnOrigin() const { return mColumnOrigin; }
    float columnWidth() const { return mColumnWidth; }
    /// Paged text: origin + width. Other text: origin + left margin + the width left between the
    /// margins (never below 0).
    float GetRightEdgeLocation() const;

private:
    bool mPaged = false;
    unsigned mPageIndex = 0;
    float mLeftMargin = 0;
    float mRightMargin = 0;
    float mColumnOrigin = 0;
    float mColumnWidth = 0;
};
