#include "HUDScroller.h"

#include "Bundle.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRCScaledWidget.h"
#include "KRUImageAdditions.h"

TV_DEFINE_CLASS(HUDScroller, Scroller)

HUDScroller::HUDScroller(const Rect& frame)
    : Scroller(frame)
{
    setEnabled(true);
    loadImages();
}

Ref<HUDScroller> HUDScroller::create(const Rect& frame)
{
    return Ref<HUDScroller>::adopt(new HUDScroller(frame));
}

void HUDScroller::loadImages()
{
    const Ref<Bundle> bundle = Bundle::forClass(HUDScroller::staticClass());
    const auto load = [&](const char* name) {
        Ref<Image> image = imageNamedInBundle(QString::fromLatin1(name), bundle.get());
        if (image)
            image->setFlipped(true); // the scroller is flipped
        return image;
    };
    m_bottomArrowN = load("HUD-ScrollBar_Arrow_down");
    m_bottomArrowP = load("HUD-ScrollBar_Arrow_down-pressed");
    m_topArrowTogetherN = load("HUD-ScrollBar_Arrow_up");
    m_topArrowTogetherP = load("HUD-ScrollBar_Arrow_up-pressed");
    m_topCap = load("HUD-Scroller-topCap");
    m_bottomCap = load("HUD-Scroller-bottomCap");
    m_verticalFill = load("HUD-Scroller_Vertical-fill");
}

void HUDScroller::drawKnobSlotInRect(const Rect& slotRect, bool)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(*Color::deviceWhite(32.0f / 255));
    context->fillRect(slotRect);
    context->setFillColor(*Color::deviceWhite(176.0f / 255));
    context->fillRect(Rect::makeXYWH(slotRect.origin.x, slotRect.origin.y, 1, slotRect.size.height));
}

void HUDScroller::arrowRects(const Rect& part, Rect* down, Rect* up) const
{
    const Size d = m_bottomArrowN ? m_bottomArrowN->size() : Size{0, 0};
    *down = Rect::makeXYWH(part.origin.x, part.origin.y + part.size.height - d.height, d.width, d.height);
    *up = Rect::makeXYWH(part.origin.x, part.origin.y + part.size.height - 2 * d.height, d.width, d.height);
}

void HUDScroller::drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart)
{
    const ScrollerPart part = arrow == ScrollerArrow::DecrementArrow ? ScrollerPart::DecrementLine : ScrollerPart::IncrementLine;
    const Rect r = rectForPart(part);
    if (r.isEmpty())
        return;
    drawKnobSlotInRect(r, highlightPart != -1);
    if (arrow != ScrollerArrow::IncrementArrow)
        return;
    Image* downImage = (highlightPart == 0 ? m_bottomArrowP : m_bottomArrowN).get();
    Image* upImage = (highlightPart == 1 ? m_topArrowTogetherP : m_topArrowTogetherN).get();
    Rect down;
    Rect up;
    arrowRects(r, &down, &up);
    if (downImage)
        drawImageInRect(*downImage, down, {}, CompositingOperation::SourceOver, 1);
    if (upImage)
        drawImageInRect(*upImage, up, {}, CompositingOperation::SourceOver, 1);
}

void HUDScroller::drawKnob()
{
    Rect r = rectForPart(ScrollerPart::Knob);
    if (r.isEmpty())
        return;
    const float capWidth = m_topCap ? m_topCap->size().width : 0;
    r.origin.x += (r.size.width - capWidth) / 2;
    r.size.width = capWidth;
    KRCScaledWidget::drawVertical(r, m_topCap.get(), m_verticalFill.get(), m_bottomCap.get(), nullptr,
                                  CompositingOperation::SourceOver, 1, false);
}

HUDScroller::~HUDScroller() = default;
