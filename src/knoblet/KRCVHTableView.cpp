#include "KRCVHTableView.h"

TV_DEFINE_CLASS(KRCVHTableView, TableView)

Ref<KRCVHTableView> KRCVHTableView::create(const Rect& frame)
{
    return makeRef<KRCVHTableView>(frame);
}

KRCVHTableView::KRCVHTableView(const Rect& frame)
    : TableView(frame),
      m_geometry([this](int row) { return rowHeight(row) + intercellSpacing().height; },
                 [this] { return numberOfRows(); }, [this] { return bounds(); })
{
}

KRCVHTableView::~KRCVHTableView() = default;

bool KRCVHTableView::delegateSupportsVariableHeightRows() const
{
    return dynamic_cast<KRCVHTableViewRowHeightSource*>(dataSource()) != nullptr;
}

float KRCVHTableView::rowHeight(int row)
{
    if (auto* source = dynamic_cast<KRCVHTableViewRowHeightSource*>(dataSource()))
        return source->tableViewHeightForRow(this, row);
    return rowHeight();
}

float KRCVHTableView::verticalOriginForRow(int row)
{
    return m_geometry.verticalOriginForRow(row);
}

Rect KRCVHTableView::rectOfRow(int row)
{
    return m_geometry.rectOfRow(row);
}

Rect KRCVHTableView::rectOfRowAssumingRowExists(int row)
{
    return m_geometry.rectOfRowAssumingRowExists(row);
}

int KRCVHTableView::rowAtPoint(Point point)
{
    if (!delegateSupportsVariableHeightRows())
        return TableView::rowAtPoint(point);
    return m_geometry.rowAtPoint(point);
}

Range KRCVHTableView::rowsInRect(const Rect& rect)
{
    return m_geometry.rowsInRect(rect);
}

void KRCVHTableView::beginLayoutChange()
{
    m_layoutIsChanging = true;
    m_geometry.forget();
}

void KRCVHTableView::endLayoutChange()
{
    m_layoutIsChanging = false;
}

void KRCVHTableView::tile()
{
    beginLayoutChange();
    TableView::tile();
    endLayoutChange();
}

void KRCVHTableView::sizeToFit()
{
    beginLayoutChange();
    TableView::sizeToFit();
    endLayoutChange();
}
