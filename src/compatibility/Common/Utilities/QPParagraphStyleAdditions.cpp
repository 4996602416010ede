#include "QPParagraphStyleAdditions.h"

#include "ParagraphStyle.h"
#include "TextBlock.h"

#include <cmath>

void shiftLayoutRight(MutableParagraphStyle& style, float dx)
{
    if (std::abs(dx) < 0.1f)
        return;
    style.setFirstLineHeadIndent(style.firstLineHeadIndent() + dx);
    style.setHeadIndent(style.headIndent() + dx);
    std::vector<TextTab> moved;
    moved.reserve(style.tabStops().size());
    for (const TextTab& tab : style.tabStops())
        moved.push_back(TextTab{tab.alignment, tab.location + dx, tab.options});
    style.setTabStops(std::move(moved));
}
