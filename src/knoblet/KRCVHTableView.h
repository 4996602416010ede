#pragma once

#include "KRCVariableRowGeometry.h"

#include "TableView.h"

class KRCVHTableView;

/// The side of a table view's data source that gives every row its own height.
class KRCVHTableViewRowHeightSource {
public:
    virtual float tableViewHeightForRow(KRCVHTableView* tableView, int row) = 0;

protected:
    ~KRCVHTableViewRowHeightSource() = default;
};

/// A table view whose rows can each have their own height, asked from the data source; every row
/// takes the whole intercell spacing. Row positions are summed from the top, remembering the last
/// row asked.
class KRCVHTableView : public TableView {
    TV_OBJECT(KRCVHTableView)
public:
    static Ref<KRCVHTableView> create(const Rect& frame);
    explicit KRCVHTableView(const Rect& frame);

    bool delegateSupportsVariableHeightRows() const;
    using TableView::rowHeight;
    float rowHeight(int row);
    float verticalOriginForRow(int row);

    Rect rectOfRow(int row) override;
    Rect rectOfRowAssumingRowExists(int row) override;
    int rowAtPoint(Point point) override;
    Range rowsInRect(const Rect& rect) override;

    KRCVariableRowGeometry& rowGeometry() noexcept { return m_geometry; }
    void beginLayoutChange();
    void endLayoutChange();
    bool isLayoutChanging() const noexcept { return m_layoutIsChanging; }
    void tile() override;
    void sizeToFit() override;

protected:
    ~KRCVHTableView() override;

private:
    KRCVariableRowGeometry m_geometry;
    bool m_layoutIsChanging = false;
};
