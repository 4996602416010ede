#include "Scroller.h"

#include "Application.h"
#include "Event.h"
#include "PeriodicEventsScope.h"
#include "StandardLook.h"

#include "Number.h"
#include "RunLoop.h"
#include "String.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <atomic>
#include <cmath>

TV_DEFINE_CLASS(Scroller, Control)

namespace {

std::atomic<bool> scrollerArrowsTogether{true};

void scrollerPaint(const Rect& rect, bool vertical, bool enabled, bool pressed, QStyle::ControlElement element)
{
    drawStandardLook(rect, [=](QPainter& painter, const QRect& area) {
        QStyleOptionSlider option;
        option.rect = area;
        option.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None)
            | (vertical ? QStyle::State_None : QStyle::State_Horizontal) | (pressed ? QStyle::State_Sunken : QStyle::State_None);
        option.palette = standardLookStyle().standardPalette();
        option.minimum = 0;
        option.maximum = 100;
        standardLookStyle().drawControl(element, &option, &painter);
    });
}

} // namespace

Ref<Scroller> Scroller::create(const Rect& frame)
{
    return makeRef<Scroller>(frame);
}

Scroller::Scroller(const Rect& frame) : Control(frame)
{
    cell()->setDoubleValue(0);
    cell()->setContinuous(true);
}

float Scroller::scrollerWidth(ControlSize size)
{
    switch (size) {
    case ControlSize::Small:
        return 11;
    case ControlSize::Mini:
        return 9;
    case ControlSize::Regular:
        break;
    }
    return 15;
}

bool Scroller::arrowsPlacedTogether()
{
    return scrollerArrowsTogether.load();
}

void Scroller::setArrowsPlacedTogether(bool together)
{
    scrollerArrowsTogether.store(together);
}

bool Scroller::isVertical() const
{
    return bounds().height() > bounds().width();
}

void Scroller::setKnobProportion(double proportion)
{
    m_knobProportion = std::clamp(std::isnan(proportion) ? 0.0 : proportion, 0.0, 1.0);
    setNeedsDisplay(true);
}

void Scroller::setFloatValueKnobProportion(float value, double proportion)
{
    setDoubleValue(value);
    setKnobProportion(proportion);
}

void Scroller::setDoubleValue(double value)
{
    Control::setDoubleValue(std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0));
}

void Scroller::setArrowsPosition(ScrollArrowPosition position)
{
    m_arrowsPosition = position;
    setNeedsDisplay(true);
}

float Scroller::length() const
{
    return isVertical() ? bounds().height() : bounds().width();
}

float Scroller::arrowLength() const
{
    return m_arrowsPosition == ScrollArrowPosition::None ? 0 : scrollerWidth(controlSize());
}

UsableScrollerParts Scroller::usableParts() const
{
    const float arrows = 2 * arrowLength();
    if (length() < arrows)
        return UsableScrollerParts::NoParts;
    if (length() < arrows + scrollerWidth(controlSize()))
        return UsableScrollerParts::OnlyArrows;
    return UsableScrollerParts::AllParts;
}

Rect Scroller::alongAxis(float start, float extent) const
{
    const Rect b = bounds();
    if (isVertical())
        return Rect::makeXYWH(b.minX(), b.minY() + start, b.width(), extent);
    return Rect::makeXYWH(b.minX() + start, b.minY(), extent, b.height());
}

Rect Scroller::slotRect() const
{
    const float arrow = arrowLength();
    const float slot = std::max(0.0f, length() - 2 * arrow);
    if (arrow == 0 || arrowsPlacedTogether())
        return alongAxis(0, slot);
    return alongAxis(arrow, slot);
}

float Scroller::knobLength() const
{
    const Rect slot = slotRect();
    const float slotLength = isVertical() ? slot.height() : slot.width();
    return std::min(slotLength, std::max(scrollerWidth(controlSize()), float(slotLength * m_knobProportion)));
}

Rect Scroller::rectForPart(ScrollerPart part) const
{
    const UsableScrollerParts usable = usableParts();
    if (usable == UsableScrollerParts::NoParts || part == ScrollerPart::NoPart)
        return {};
    const float arrow = arrowLength();
    const float total = length();
    const bool together = arrowsPlacedTogether();
    switch (part) {
    case ScrollerPart::DecrementLine:
        if (arrow == 0)
            return {};
        return together ? alongAxis(total - 2 * arrow, arrow) : alongAxis(0, arrow);
    case ScrollerPart::IncrementLine:
        if (arrow == 0)
            return {};
        return alongAxis(total - arrow, arrow);
    case ScrollerPart::KnobSlot:
        return usable == UsableScrollerParts::AllParts ? slotRect() : Rect();
    case ScrollerPart::Knob:
    case ScrollerPart::DecrementPage:
    case ScrollerPart::IncrementPage:
        break;
    case ScrollerPart::NoPart:
        return {};
    }
    // The knob and the page parts exist only with a knob to show.
    if (usable != UsableScrollerParts::AllParts || !isEnabled() || m_knobProportion <= 0 || m_knobProportion >= 1)
        return {};
    const Rect slot = slotRect();
    const float slotStart = isVertical() ? slot.minY() - bounds().minY() : slot.minX() - bounds().minX();
    const float slotLength = isVertical() ? slot.height() : slot.width();
    const float knob = knobLength();
    const float knobStart = slotStart + float(doubleValue() * (slotLength - knob));
    if (part == ScrollerPart::Knob)
        return alongAxis(knobStart, knob);
    if (part == ScrollerPart::DecrementPage)
        return knobStart > slotStart ? alongAxis(slotStart, knobStart - slotStart) : Rect();
    const float afterKnob = knobStart + knob;
    const float slotEnd = slotStart + slotLength;
    return afterKnob < slotEnd ? alongAxis(afterKnob, slotEnd - afterKnob) : Rect();
}

ScrollerPart Scroller::testPart(Point point) const
{
    if (!pointInRect(point, bounds()))
        return ScrollerPart::NoPart;
    for (ScrollerPart part : {ScrollerPart::Knob, ScrollerPart::DecrementLine, ScrollerPart::IncrementLine,
                              ScrollerPart::DecrementPage, ScrollerPart::IncrementPage, ScrollerPart::KnobSlot}) {
        if (pointInRect(point, rectForPart(part)))
            return part;
    }
    return ScrollerPart::NoPart;
}

void Scroller::drawRect(const Rect& dirtyRect)
{
    drawParts();
}

void Scroller::drawParts()
{
    const int pressed = m_highlighted ? int(m_hitPart) : -1;
    const Rect slot = rectForPart(ScrollerPart::KnobSlot);
    if (!slot.isEmpty())
        drawKnobSlotInRect(slot, pressed == int(ScrollerPart::KnobSlot));
    drawArrowHighlightPart(ScrollerArrow::IncrementArrow,
                           pressed == int(ScrollerPart::IncrementLine) ? int(ScrollerArrow::IncrementArrow) : -1);
    drawArrowHighlightPart(ScrollerArrow::DecrementArrow,
                           pressed == int(ScrollerPart::DecrementLine) ? int(ScrollerArrow::DecrementArrow) : -1);
    drawKnob();
}

void Scroller::drawKnobSlotInRect(const Rect& slotRect, bool highlight)
{
    scrollerPaint(slotRect, isVertical(), isEnabled(), highlight, QStyle::CE_ScrollBarAddPage);
}

void Scroller::drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart)
{
    const Rect rect = rectForPart(arrow == ScrollerArrow::IncrementArrow ? ScrollerPart::IncrementLine : ScrollerPart::DecrementLine);
    if (rect.isEmpty())
        return;
    scrollerPaint(rect, isVertical(), isEnabled(), highlightPart == int(arrow),
                  arrow == ScrollerArrow::IncrementArrow ? QStyle::CE_ScrollBarAddLine : QStyle::CE_ScrollBarSubLine);
}

void Scroller::drawArrow(ScrollerArrow arrow, bool highlight)
{
    drawArrowHighlightPart(arrow, highlight ? int(arrow) : -1);
}

void Scroller::drawKnob()
{
    const Rect knob = rectForPart(ScrollerPart::Knob);
    if (knob.isEmpty())
        return;
    scrollerPaint(knob, isVertical(), isEnabled(), m_highlighted && m_hitPart == ScrollerPart::Knob, QStyle::CE_ScrollBarSlider);
}

void Scroller::highlight(bool flag)
{
    if (m_highlighted == flag)
        return;
    m_highlighted = flag;
    setNeedsDisplay(true);
}

void Scroller::sendPartAction()
{
    sendAction(action(), target());
}

void Scroller::mouseDown(Event* event)
{
    if (!event || !isEnabled())
        return;
    Ref<Scroller> keep = Ref<Scroller>::retain(this);
    m_hitPart = testPart(convertPointFromView(event->locationInWindow(), nullptr));
    switch (m_hitPart) {
    case ScrollerPart::Knob:
        trackKnob(event);
        break;
    case ScrollerPart::DecrementLine:
    case ScrollerPart::IncrementLine:
    case ScrollerPart::DecrementPage:
    case ScrollerPart::IncrementPage:
        trackScrollButtons(event);
        break;
    case ScrollerPart::KnobSlot:
    case ScrollerPart::NoPart:
        break;
    }
    m_hitPart = ScrollerPart::NoPart;
}

void Scroller::trackKnob(Event* event)
{
    Application* application = Application::shared();
    const Rect knob = rectForPart(ScrollerPart::Knob);
    const Rect slot = slotRect();
    const bool vertical = isVertical();
    const auto along = [vertical](Point p) { return vertical ? p.y : p.x; };
    const float grab = along(convertPointFromView(event->locationInWindow(), nullptr)) - (vertical ? knob.minY() : knob.minX());
    const float slotStart = vertical ? slot.minY() : slot.minX();
    const float travel = (vertical ? slot.height() : slot.width()) - knobLength();
    highlight(true);
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next)
            break;
        const float position = along(convertPointFromView(next->locationInWindow(), nullptr)) - grab - slotStart;
        const double value = travel > 0 ? std::clamp(double(position) / travel, 0.0, 1.0) : 0.0;
        if (value != doubleValue()) {
            setDoubleValue(value);
            sendPartAction();
        }
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    highlight(false);
}

void Scroller::trackScrollButtons(Event* event)
{
    Application* application = Application::shared();
    const ScrollerPart part = m_hitPart;
    Point last = convertPointFromView(event->locationInWindow(), nullptr);
    highlight(true);
    sendPartAction();
    PeriodicEventsScope periodicEvents(0.35, 0.05);
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp | EventMask::Periodic,
                                                             QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next || next->type() == EventType::LeftMouseUp)
            break;
        if (next->type() != EventType::Periodic)
            last = convertPointFromView(next->locationInWindow(), nullptr);
        // The page parts shrink as the knob comes nearer, so the part is asked again each time.
        const bool inside = pointInRect(last, rectForPart(part));
        highlight(inside);
        if (inside && next->type() == EventType::Periodic) {
            m_hitPart = part;
            sendPartAction();
        }
    }
    highlight(false);
}

QStringList Scroller::accessibilityAttributeNames()
{
    static const QStringList names = Control::accessibilityAttributeNames() + QStringList{AccessibilityAttribute::Orientation};
    return names;
}

Ref<Object> Scroller::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ScrollBar);
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromDouble(doubleValue());
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(isVertical() ? AccessibilityOrientationValue::Vertical : AccessibilityOrientationValue::Horizontal);
    return Control::accessibilityAttributeValue(attribute);
}
