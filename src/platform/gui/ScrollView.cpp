#include "ScrollView.h"

#include "ClipView.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "StandardLook.h"

#include "Color.h"
#include "String.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

TV_DEFINE_CLASS(ScrollView, View)

namespace {

[[maybe_unused]] const bool scrollViewActions = [] {
    Responder::addActionMethod<ScrollView>("_doScroller:", &ScrollView::doScroller);
    return true;
}();

float scrollViewBorderWidth(BorderType border)
{
    switch (border) {
    case BorderType::NoBorder:
        return 0;
    case BorderType::LineBorder:
        return 1;
    case BorderType::BezelBorder:
    case BorderType::GrooveBorder:
        break;
    }
    return 2;
}

} // namespace

Ref<ScrollView> ScrollView::create(const Rect& frame)
{
    return makeRef<ScrollView>(frame);
}

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setContentView(ClipView::create(Rect::make(Point(), frame.size)).get());
}

ScrollView::~ScrollView() = default;

Size ScrollView::frameSizeForContentSize(Size contentSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border)
{
    const float edges = 2 * scrollViewBorderWidth(border);
    const float scroller = Scroller::scrollerWidth();
    return Size::make(contentSize.width + edges + (hasVerticalScroller ? scroller : 0),
                      contentSize.height + edges + (hasHorizontalScroller ? scroller : 0));
}

Size ScrollView::contentSizeForFrameSize(Size frameSize, bool hasHorizontalScroller, bool hasVerticalScroller, BorderType border)
{
    const float edges = 2 * scrollViewBorderWidth(border);
    const float scroller = Scroller::scrollerWidth();
    return Size::make(std::max(0.0f, frameSize.width - edges - (hasVerticalScroller ? scroller : 0)),
                      std::max(0.0f, frameSize.height - edges - (hasHorizontalScroller ? scroller : 0)));
}

Size ScrollView::contentSize() const
{
    return contentSizeForFrameSize(frame().size, showsHorizontalScroller(), showsVerticalScroller(), m_borderType);
}

void ScrollView::setContentView(ClipView* clipView)
{
    if (!clipView || clipView == m_contentView.get())
        return;
    if (m_contentView)
        m_contentView->removeFromSuperview();
    m_contentView = Ref<ClipView>::retain(clipView);
    addSubview(clipView, WindowOrderingMode::Below, nullptr);
    tile();
}

View* ScrollView::documentView() const
{
    return m_contentView ? m_contentView->documentView() : nullptr;
}

void ScrollView::setDocumentView(View* view)
{
    m_contentView->setDocumentView(view);
    tile();
}

Rect ScrollView::documentVisibleRect() const
{
    return m_contentView->documentVisibleRect();
}

void ScrollView::placeScroller(Ref<Scroller>& slot, Scroller* scroller)
{
    if (slot.get() == scroller)
        return;
    if (slot)
        slot->removeFromSuperview();
    slot = Ref<Scroller>::retain(scroller);
    if (scroller) {
        scroller->setTarget(this);
        scroller->setAction(Selector("_doScroller:"));
    }
    tile();
}

void ScrollView::setHasVerticalScroller(bool has)
{
    m_hasVerticalScroller = has;
    if (has && !m_verticalScroller) {
        const float width = Scroller::scrollerWidth();
        placeScroller(m_verticalScroller, Scroller::create(Rect::makeXYWH(0, 0, width, std::max(width * 3, frame().height()))).get());
        return;
    }
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has)
{
    m_hasHorizontalScroller = has;
    if (has && !m_horizontalScroller) {
        const float width = Scroller::scrollerWidth();
        placeScroller(m_horizontalScroller, Scroller::create(Rect::makeXYWH(0, 0, std::max(width * 3, frame().width()), width)).get());
        return;
    }
    tile();
}

void ScrollView::setVerticalScroller(Scroller* scroller)
{
    placeScroller(m_verticalScroller, scroller);
}

void ScrollView::setHorizontalScroller(Scroller* scroller)
{
    placeScroller(m_horizontalScroller, scroller);
}

void ScrollView::setAutohidesScrollers(bool autohides)
{
    m_autohidesScrollers = autohides;
    tile();
}

void ScrollView::setBorderType(BorderType border)
{
    m_borderType = border;
    tile();
    setNeedsDisplay(true);
}

bool ScrollView::drawsBackground() const
{
    return m_contentView->drawsBackground();
}

void ScrollView::setDrawsBackground(bool draws)
{
    m_contentView->setDrawsBackground(draws);
}

Color* ScrollView::backgroundColor() const
{
    return m_contentView->backgroundColor();
}

void ScrollView::setBackgroundColor(Color* color)
{
    m_contentView->setBackgroundColor(color);
}

void ScrollView::setLineScroll(float amount)
{
    m_horizontalLineScroll = m_verticalLineScroll = amount;
}

void ScrollView::setPageScroll(float amount)
{
    m_horizontalPageScroll = m_verticalPageScroll = amount;
}

Rect ScrollView::insideBorder() const
{
    const float border = scrollViewBorderWidth(m_borderType);
    return insetRect(bounds(), border, border);
}

bool ScrollView::showsVerticalScroller() const
{
    if (!m_hasVerticalScroller || !m_verticalScroller)
        return false;
    if (!m_autohidesScrollers)
        return true;
    View* document = documentView();
    const float visible = insideBorder().height() - (m_hasHorizontalScroller ? Scroller::scrollerWidth() : 0);
    return document && document->frame().height() > visible;
}

bool ScrollView::showsHorizontalScroller() const
{
    if (!m_hasHorizontalScroller || !m_horizontalScroller)
        return false;
    if (!m_autohidesScrollers)
        return true;
    View* document = documentView();
    const float visible = insideBorder().width() - (m_hasVerticalScroller ? Scroller::scrollerWidth() : 0);
    return document && document->frame().width() > visible;
}

void ScrollView::tile()
{
    if (m_tiling || !m_contentView)
        return;
    m_tiling = true;
    const Rect inside = insideBorder();
    const bool vertical = showsVerticalScroller();
    const bool horizontal = showsHorizontalScroller();
    const float width = Scroller::scrollerWidth();
    const float clipWidth = std::max(0.0f, inside.width() - (vertical ? width : 0));
    const float clipHeight = std::max(0.0f, inside.height() - (horizontal ? width : 0));
    for (auto [scroller, shown] : {std::pair{m_verticalScroller.get(), vertical}, std::pair{m_horizontalScroller.get(), horizontal}}) {
        if (!scroller)
            continue;
        if (shown && scroller->superview() != this)
            addSubview(scroller);
        else if (!shown && scroller->superview() == this)
            scroller->removeFromSuperview();
    }
    if (vertical)
        m_verticalScroller->setFrame(Rect::makeXYWH(inside.maxX() - width, inside.minY(), width, clipHeight));
    if (horizontal)
        m_horizontalScroller->setFrame(Rect::makeXYWH(inside.minX(), inside.maxY() - width, clipWidth, width));
    m_contentView->setFrame(Rect::makeXYWH(inside.minX(), inside.minY(), clipWidth, clipHeight));
    m_tiling = false;
    reflectScrolledClipView(m_contentView.get());
}

void ScrollView::reflectScrolledClipView(ClipView* clipView)
{
    if (!clipView || clipView != m_contentView.get() || m_tiling)
        return;
    const Rect document = clipView->documentRect();
    const Rect visible = clipView->bounds();
    const bool flipped = clipView->isFlipped();
    const auto place = [](Scroller* scroller, float start, float extent, float shownStart, float shownExtent, bool invert) {
        if (!scroller)
            return;
        const float room = extent - shownExtent;
        double value = room > 0 ? double(shownStart - start) / room : 0;
        if (invert)
            value = 1 - value;
        const double proportion = extent > 0 ? std::min(1.0, double(shownExtent) / extent) : 1;
        scroller->setFloatValueKnobProportion(float(std::clamp(value, 0.0, 1.0)), proportion);
        scroller->setEnabled(proportion < 1);
    };
    // The value is 0 at the top: an unflipped clip view has its top at the largest y.
    place(m_verticalScroller.get(), document.minY(), document.height(), visible.minY(), visible.height(), !flipped && document.height() > visible.height());
    place(m_horizontalScroller.get(), document.minX(), document.width(), visible.minX(), visible.width(), false);
    if (m_autohidesScrollers
        && ((m_verticalScroller && showsVerticalScroller() != (m_verticalScroller->superview() == this))
            || (m_horizontalScroller && showsHorizontalScroller() != (m_horizontalScroller->superview() == this))))
        tile();
}

void ScrollView::doScroller(Scroller* scroller, ScrollerPart part, float multiplier)
{
    if (!scroller)
        return;
    if (part == ScrollerPart::Knob && !m_scrollsDynamically)
        return;
    ClipView* clip = m_contentView.get();
    const bool horizontal = scroller == m_horizontalScroller.get();
    const Rect visible = clip->bounds();
    const Rect document = clip->documentRect();
    Point target = visible.origin;
    float step = 0;
    switch (part) {
    case ScrollerPart::DecrementPage:
    case ScrollerPart::IncrementPage: {
        const float extent = horizontal ? visible.width() : visible.height();
        const float page = horizontal ? m_horizontalPageScroll : m_verticalPageScroll;
        step = page > extent ? extent / 2 : extent - page;
        break;
    }
    case ScrollerPart::DecrementLine:
    case ScrollerPart::IncrementLine:
        step = (horizontal ? m_horizontalLineScroll : m_verticalLineScroll) * multiplier;
        break;
    case ScrollerPart::Knob:
    case ScrollerPart::KnobSlot: {
        double value = scroller->doubleValue();
        if (horizontal) {
            target.x = float(value * (document.width() - visible.width()) + document.minX());
        } else {
            if (!clip->isFlipped())
                value = 1 - value;
            target.y = float(value * (document.height() - visible.height()) + document.minY());
        }
        clip->scrollToPoint(target);
        return;
    }
    case ScrollerPart::NoPart:
        return;
    }
    if (part == ScrollerPart::DecrementPage || part == ScrollerPart::DecrementLine)
        step = -step;
    if (horizontal) {
        target.x += step;
    } else {
        // Down the page is towards smaller y when the clip view is not flipped.
        target.y += clip->isFlipped() ? step : -step;
    }
    clip->scrollToPoint(target);
}

void ScrollView::doScroller(Object* sender)
{
    if (auto* scroller = objectCast<Scroller>(sender))
        doScroller(scroller, scroller->hitPart(), 1);
}

void ScrollView::setFrameSize(Size size)
{
    View::setFrameSize(size);
    tile();
}

void ScrollView::resizeSubviewsWithOldSize(Size oldSize)
{
    // The layout is the scroll view's own, not the subviews' masks.
    tile();
}

void ScrollView::drawRect(const Rect& dirtyRect)
{
    const Rect whole = bounds();
    switch (m_borderType) {
    case BorderType::NoBorder:
        break;
    case BorderType::LineBorder:
        if (GraphicsContext* context = GraphicsContext::current()) {
            context->saveGState();
            context->setStrokeColor(*Color::black());
            context->setLineWidth(1);
            context->strokeRect(insetRect(whole, 0.5f, 0.5f));
            context->restoreGState();
        }
        break;
    case BorderType::BezelBorder:
    case BorderType::GrooveBorder: {
        const bool groove = m_borderType == BorderType::GrooveBorder;
        drawStandardLook(whole, [groove](QPainter& painter, const QRect& area) {
            QStyleOptionFrame option;
            option.rect = area;
            option.lineWidth = 2;
            option.frameShape = groove ? QFrame::Box : QFrame::StyledPanel;
            option.state = QStyle::State_Enabled | (groove ? QStyle::State_Raised : QStyle::State_Sunken);
            option.palette = standardLookStyle().standardPalette();
            standardLookStyle().drawPrimitive(QStyle::PE_Frame, &option, &painter);
        });
        break;
    }
    }
    if (View* document = documentView()) {
        if (document->showingFocusRingAroundEnclosingScrollView(this))
            document->drawScrollViewFocusRing(this, dirtyRect, dirtyRect == whole);
    }
}

void ScrollView::scrollWheel(Event* event)
{
    if (!event)
        return;
    ClipView* clip = m_contentView.get();
    if (!documentView()) {
        View::scrollWheel(event);
        return;
    }
    // A positive delta turns the wheel away from the user: the content moves down, so the view
    // moves towards the document's top.
    Point target = clip->bounds().origin;
    target.x -= event->deltaX() * m_horizontalLineScroll;
    target.y += (clip->isFlipped() ? -1 : 1) * event->deltaY() * m_verticalLineScroll;
    clip->scrollToPoint(target);
}

Ref<Object> ScrollView::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ScrollArea);
    return View::accessibilityAttributeValue(attribute);
}
