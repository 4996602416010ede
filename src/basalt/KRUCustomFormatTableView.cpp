#include "KRUCustomFormatTableView.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "Range.h"

#include <vector>

TV_DEFINE_CLASS(KRUCustomFormatTableView, TableView)

Ref<KRUCustomFormatTableView> KRUCustomFormatTableView::create(const Rect& frame)
{
    return makeRef<KRUCustomFormatTableView>(frame);
}

void KRUCustomFormatTableView::drawGridInClipRect(const Rect& clipRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    // A one-point line on the last point row of each row's rectangle.
    std::vector<Rect> lines;
    const Range rows = rowsInRect(clipRect);
    for (std::uint64_t row = rows.location; row < rows.end(); ++row) {
        const Rect rowRect = rectOfRow(int(row));
        const Rect line = Rect::makeXYWH(rowRect.origin.x, rowRect.origin.y + rowHeight() + intercellSpacing().height - 1,
                                         rowRect.size.width, 1);
        const Rect visible = intersectionRect(line, clipRect);
        if (!visible.isEmpty())
            lines.push_back(visible);
    }
    if (lines.empty())
        return;
    context->saveGState();
    context->setFillColor(*gridColor());
    for (const Rect& line : lines)
        context->fillRect(line);
    context->restoreGState();
}
