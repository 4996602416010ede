#include "OutlineView.h"

TV_DEFINE_CLASS(OutlineView, TableView)

Ref<OutlineView> OutlineView::create(const Rect& frame)
{
    return makeRef<OutlineView>(frame);
}

OutlineView::OutlineView(const Rect& frame) : TableView(frame)
{
}

OutlineView::~OutlineView() = default;

void OutlineView::setIndentationPerLevel(float indentation)
{
    m_indentationPerLevel = indentation;
    setNeedsDisplay(true);
}
