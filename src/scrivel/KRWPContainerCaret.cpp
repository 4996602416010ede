// Where a container shows the caret.

#include "KRWPContainer.h"

#include "KRWPFontResolution.h"
#include "KRWPHeightInfo.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRCanvas.h"

#include "KRSStyle.h"

#include "AffineTransform.h"
#include "Font.h"
#include "GraphicsContext.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

namespace {

/// Screen pixels per user unit along x: the canvas's view scale, else the length of the current
/// context's transformed x unit vector, so a rotated or mirrored context still gives a finite
/// scale; 1 when neither says.
float caretScale(const KRWPLayoutManager* manager)
{
    if (KRWPLayoutManagerOwner* owner = manager->owner()) {
        if (const KRRCanvas* canvas = dynamic_cast<const KRRCanvas*>(owner->canvasForWPContainers()))
            return canvas->viewScale() > 0 ? canvas->viewScale() : 1;
    }
    const GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return 1;
    const AffineTransform ctm = context->ctm();
    const float length = std::hypot(ctm.m11, ctm.m12);
    return std::isfinite(length) && length > 0 ? length : 1;
}

} // namespace

Rect KRWPContainer::caretRectForCaretAtCharIndex(std::uint32_t index, bool allowEnd, bool dragCaret,
                                                 float* outScale) const
{
    Q_UNUSED(dragCaret);
    if (outScale)
        *outScale = 1;
    KRWPLayoutManager* manager = m_layoutManager;
    KRWPStorage* text = manager ? manager->storage() : nullptr;
    if (!text || m_lines.empty())
        return Rect::zero();
    const Ref<Object> characterStyle = text->insertionCharacterStyleAtCharIndex(index);
    const KRSStyle* style = dynamic_cast<const KRSStyle*>(characterStyle.get());
    const KRWPParagraphStyle* paragraphStyle = manager->getParagraphStyleAtCharIndex(index);
    const Ref<Font> font = KRWPFastFindFontForStyle(style, paragraphStyle, manager->scaleTextPercent());
    const KRWPHeightInfo heights = KRWPFontHeightInfoForFont(font.get());
    const std::uint32_t first = m_range.location;
    const std::uint32_t at = std::clamp(index, first, std::uint32_t(m_range.end()));
    const KRWPLineFragment* line = lineFragmentAtIndex(charIndexToLineIndex(at, allowEnd));
    if (!line)
        return Rect::zero();
    const Ref<Object> shiftValue = KRWPResolvePropertyForStyle(style, nullptr, KRWPBaselineShiftProperty());
    const Number* shiftNumber = objectCast<const Number>(shiftValue.get());
    const float shift = shiftNumber ? shiftNumber->floatValue() : 0;
    const float baseline = line->unadjustedBaseline();
    const float top = std::floor(baseline - shift - heights.mAscent - heights.mLeadingAbove);
    const float bottom = std::ceil(baseline - shift + heights.mDescent);
    // One device pixel wide at every zoom.
    const float scale = caretScale(manager);
    if (outScale)
        *outScale = scale;
    const Rect& bounds = line->boundsRect();
    const float x = std::max(std::min(line->pixelsForCharIndex(at, this), bounds.maxX() - 1), bounds.origin.x);
    return Rect::makeXYWH(x, top, 1 / scale, bottom - top);
}

Point KRWPContainer::charIndexToPoint(std::uint32_t index) const
{
    if (m_lines.empty())
        return Point::zero();
    const KRWPLineFragment* line = m_lines[charIndexToLineIndex(index, false)].get();
    return Point::make(line->pixelsForCharIndex(index, this), line->baseline());
}

bool KRWPContainer::isCharIndexTopEdge(std::uint32_t index) const
{
    return !m_lines.empty() && charIndexToLineIndex(index, true) == 0;
}

bool KRWPContainer::isCharIndexBottomEdge(std::uint32_t index) const
{
    return !m_lines.empty() && charIndexToLineIndex(index, true) == m_lines.size() - 1;
}

bool KRWPContainer::isCharIndexLeftEdge(std::uint32_t index) const
{
    if (m_lines.empty())
        return false;
    return index == m_lines[charIndexToLineIndex(index, true)]->startCharIndex();
}

bool KRWPContainer::isCharIndexRightEdge(std::uint32_t index) const
{
    if (m_lines.empty())
        return false;
    const Range line = m_lines[charIndexToLineIndex(index, true)]->range();
    return index == (line.length == 0 ? line.location : line.max() - 1);
}
