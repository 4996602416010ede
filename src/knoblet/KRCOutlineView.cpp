#include "KRCOutlineView.h"

#include <cmath>

TV_DEFINE_CLASS(KRCOutlineView, OutlineView)

Ref<KRCOutlineView> KRCOutlineView::create(const Rect& frame)
{
    return makeRef<KRCOutlineView>(frame);
}

KRCOutlineView::KRCOutlineView(const Rect& frame)
    : OutlineView(frame),
      m_geometry([this](int row) { return rowHeight(row) + intercellAboveAndBelowRow(row); },
                 [this] { return numberOfRows(); }, [this] { return bounds(); })
{
}

KRCOutlineView::~KRCOutlineView() = default;

bool KRCOutlineView::dataSourceSupportsVariableHeightRows() const
{
    return dynamic_cast<KRCOutlineViewRowHeightSource*>(dataSource()) != nullptr;
}

float KRCOutlineView::rowHeight(int row)
{
    if (auto* source = dynamic_cast<KRCOutlineViewRowHeightSource*>(dataSource()))
        return source->outlineViewHeightForRow(this, row);
    return rowHeight();
}

float KRCOutlineView::intercellAboveRow(int)
{
    return std::floor(intercellSpacing().height * 0.5f);
}

float KRCOutlineView::intercellBelowRow(int)
{
    return std::ceil(intercellSpacing().height * 0.5f);
}

float KRCOutlineView::intercellAboveAndBelowRow(int row)
{
    return intercellAboveRow(row) + intercellBelowRow(row);
}

float KRCOutlineView::verticalOriginForRow(int row)
{
    return m_geometry.verticalOriginForRow(row);
}

Rect KRCOutlineView::rectOfRow(int row)
{
    return m_geometry.rectOfRow(row);
}

Rect KRCOutlineView::rectOfRowAssumingRowExists(int row)
{
    return m_geometry.rectOfRowAssumingRowExists(row);
}

int KRCOutlineView::rowAtPoint(Point point)
{
    if (!dataSourceSupportsVariableHeightRows())
        return OutlineView::rowAtPoint(point);
    return m_geometry.rowAtPoint(point);
}

Range KRCOutlineView::rowsInRect(const Rect& rect)
{
    return m_geometry.rowsInRect(rect);
}

Rect KRCOutlineView::frameOfCellAtColumn(int column, int row)
{
    Rect frame = rectOfRow(row);
    for (int c = 0; c < column; ++c)
        frame.origin.x += widthOfColumn(c) + intercellSpacing().width;
    const float above = intercellAboveRow(row);
    frame.size.height -= above + intercellBelowRow(row);
    frame.origin.y += std::floor(above);
    frame.origin.x += std::floor(intercellSpacing().width * 0.5f) + indentationPerLevel();
    frame.size.width = widthOfColumn(column) - indentationPerLevel();
    return frame;
}

void KRCOutlineView::beginLayoutChange()
{
    m_layoutIsChanging = true;
    m_geometry.forget();
}

void KRCOutlineView::endLayoutChange()
{
    m_layoutIsChanging = false;
}

void KRCOutlineView::tile()
{
    beginLayoutChange();
    OutlineView::tile();
    endLayoutChange();
}

void KRCOutlineView::sizeToFit()
{
    beginLayoutChange();
    OutlineView::sizeToFit();
    endLayoutChange();
}
