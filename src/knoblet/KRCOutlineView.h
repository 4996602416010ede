#pragma once

#include "KRCVariableRowGeometry.h"

#include "OutlineView.h"

class KRCOutlineView;

/// The side of an outline view's data source that gives every row its own height.
class KRCOutlineViewRowHeightSource {
public:
    virtual float outlineViewHeightForRow(KRCOutlineView* outlineView, int row) = 0;

protected:
    ~KRCOutlineViewRowHeightSource() = default;
};

/// An outline view whose rows can each have their own height, asked from the data source; a row
/// takes the floor of half the intercell spacing above it and the ceiling below, which
/// subclasses change per row (a divider row that takes none). Row positions are summed from the
/// top, remembering the last row asked.
class KRCOutlineView : public OutlineView {
    TV_OBJECT(KRCOutlineView)
public:
    static Ref<KRCOutlineView> create(const Rect& frame);
    explicit KRCOutlineView(const Rect& frame);

    bool dataSourceSupportsVariableHeightRows() const;
    using OutlineView::rowHeight;
    /// The data source's height for the row, else the fixed row height.
    float rowHeight(int row);
    virtual float intercellAboveRow(int row);
    virtual float intercellBelowRow(int row);
    float intercellAboveAndBelowRow(int row);
    /// The vertical origin of row 0.
    float cellOrigin() const { return 0; }
    float verticalOriginForRow(int row);

    Rect rectOfRow(int row) override;
    Rect rectOfRowAssumingRowExists(int row) override;
    int rowAtPoint(Point point) override;
    Range rowsInRect(const Rect& rect) override;
    Rect frameOfCellAtColumn(int column, int row) override;

    KRCVariableRowGeometry& rowGeometry() noexcept { return m_geometry; }
    void beginLayoutChange();
    void endLayoutChange();
    bool isLayoutChanging() const noexcept { return m_layoutIsChanging; }
    void tile() override;
    void sizeToFit() override;

protected:
    ~KRCOutlineView() override;

private:
    KRCVariableRowGeometry m_geometry;
    bool m_layoutIsChanging = false;
};
