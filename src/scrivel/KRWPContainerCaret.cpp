// Where a container shows the caret.

#include "KRWPContainer.h"

#include "KRWPFontResolution.h"
#include "KRWPHeightInfo.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRCanvas.h"

#include "KRSStyle.h"

#include "Font.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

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
    const Ref<Font> font = KRWPFastFindFontForStyle(style, manager->getParagraphStyleAtCharIndex(index),
                                                    manager->scaleTextPercent());
    const KRWPHeightInfo heights = KRWPFontHeightInfoForFont(font.get());
    const std::uint32_t first = m_range.location;
    const std::uint32_t at = std::clamp(index, first, std::uint32_t(m_range.end()));
    const KRWPLineFragment* line = lineFragmentAtIndex(charIndexToLineIndex(at, allowEnd));
    if (!line)
        return Rect::zero();
    const Number* shiftValue =
        style ? objectCast<const Number>(style->valueForProperty(KRWPBaselineShiftProperty()).get()) : nullptr;
    const float shift = shiftValue ? shiftValue->floatValue() : 0;
    const float baseline = line->unadjustedBaseline();
    const float top = std::floor(baseline - shift - heights.mAscent - heights.mLeadingAbove);
    const float bottom = std::ceil(baseline - shift + heights.mDescent);
    // One device pixel wide at every zoom.
    float scale = 1;
    if (KRWPLayoutManagerOwner* owner = manager->owner()) {
        if (const KRRCanvas* canvas = dynamic_cast<const KRRCanvas*>(owner->canvasForWPContainers()))
            scale = canvas->viewScale() > 0 ? canvas->viewScale() : 1;
    }
    if (outScale)
        *outScale = scale;
    const Rect& bounds = line->boundsRect();
    const float x = std::max(std::min(line->pixelsForCharIndex(at, this), bounds.maxX() - 1), bounds.origin.x);
    return Rect::makeXYWH(x, top, 1 / scale, bottom - top);
}
