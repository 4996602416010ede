#include "StepperCell.h"

#include "Application.h"
#include "Event.h"
#include "PeriodicEventsScope.h"
#include "StandardLook.h"
#include "View.h"

#include "RunLoop.h"
#include "String.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>
#include <optional>

TV_DEFINE_CLASS(StepperCell, ActionCell)

Ref<StepperCell> StepperCell::create()
{
    return makeRef<StepperCell>();
}

StepperCell::StepperCell()
{
    Cell::setDoubleValue(0);
    setBordered(false);
}

StepperCell::StepperCell(const StepperCell& other)
    : ActionCell(other),
      m_minValue(other.m_minValue),
      m_maxValue(other.m_maxValue),
      m_increment(other.m_increment),
      m_valueWraps(other.m_valueWraps),
      m_autorepeat(other.m_autorepeat)
{
}

Ref<Object> StepperCell::copy() const
{
    return Ref<Object>::adopt(new StepperCell(*this));
}

void StepperCell::setDoubleValue(double value)
{
    if (std::isnan(value))
        value = m_minValue;
    if (m_minValue <= m_maxValue)
        value = std::clamp(value, m_minValue, m_maxValue);
    Cell::setDoubleValue(value);
}

void StepperCell::stepValue(bool up)
{
    const double value = doubleValue();
    double next = up ? value + m_increment : value - m_increment;
    if (next > m_maxValue)
        next = m_valueWraps ? m_minValue : m_maxValue;
    else if (next < m_minValue)
        next = m_valueWraps ? m_maxValue : m_minValue;
    setDoubleValue(next);
}

bool StepperCell::pointIsOnUpArrow(Point point, const Rect& cellFrame, View* controlView) const
{
    const bool flipped = controlView && controlView->isFlipped();
    return flipped ? point.y < cellFrame.midY() : point.y >= cellFrame.midY();
}

void StepperCell::getPeriodicDelay(float* delay, float* interval) const
{
    if (delay)
        *delay = 0.5f;
    if (interval)
        *interval = 0.1f;
}

bool StepperCell::trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp)
{
    if (!event)
        return false;
    Ref<StepperCell> keep = Ref<StepperCell>::retain(this);
    setControlView(controlView);
    Application* application = Application::shared();
    const auto locationOf = [controlView](const Event& e) {
        return controlView ? controlView->convertPointFromView(e.locationInWindow(), nullptr) : e.locationInWindow();
    };
    const auto onPressedArrow = [&](Point point) {
        const bool inside = controlView ? controlView->mouseInRect(point, cellFrame) : pointInRect(point, cellFrame);
        return inside && (pointIsOnUpArrow(point, cellFrame, controlView) ? 1 : -1) == m_pressedArrow;
    };
    Point location = locationOf(*event);
    m_pressedArrow = pointIsOnUpArrow(location, cellFrame, controlView) ? 1 : -1;
    const auto step = [&] {
        stepValue(m_pressedArrow > 0);
        if (controlView)
            controlView->setNeedsDisplayInRect(cellFrame);
        sendActionFromCell(controlView);
    };
    step();
    std::uint32_t mask = EventMask::LeftMouseDragged | EventMask::LeftMouseUp;
    std::optional<PeriodicEventsScope> periodicEvents;
    if (m_autorepeat) {
        mask |= EventMask::Periodic;
        float delay = 0;
        float interval = 0;
        getPeriodicDelay(&delay, &interval);
        periodicEvents.emplace(delay, interval);
    }
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(mask, QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next)
            break;
        if (next->type() == EventType::Periodic) {
            if (onPressedArrow(location))
                step();
            continue;
        }
        location = locationOf(*next);
        if (next->type() == EventType::LeftMouseUp) {
            const bool inside = onPressedArrow(location);
            m_pressedArrow = 0;
            stopTracking(location, location, controlView, true);
            return inside || untilMouseUp;
        }
    }
    m_pressedArrow = 0;
    return false;
}

Size StepperCell::cellSizeForBounds(const Rect& bounds) const
{
    switch (controlSize()) {
    case ControlSize::Small:
        return Size::make(15, 22);
    case ControlSize::Mini:
        return Size::make(11, 15);
    case ControlSize::Regular:
        break;
    }
    return Size::make(19, 27);
}

void StepperCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    const bool enabled = isEnabled();
    const int pressed = isHighlighted() ? m_pressedArrow : 0;
    const double value = doubleValue();
    const bool canUp = m_valueWraps || value < m_maxValue;
    const bool canDown = m_valueWraps || value > m_minValue;
    drawStandardLook(cellFrame, [=](QPainter& painter, const QRect& area) {
        QStyle& style = standardLookStyle();
        const QRect up(area.x(), area.y(), area.width(), area.height() / 2);
        const QRect down(area.x(), area.y() + area.height() / 2, area.width(), area.height() - area.height() / 2);
        for (int arrow : {1, -1}) {
            QStyleOption option;
            option.rect = arrow > 0 ? up : down;
            option.palette = style.standardPalette();
            const bool possible = arrow > 0 ? canUp : canDown;
            option.state = (enabled && possible ? QStyle::State_Enabled : QStyle::State_None)
                | (pressed == arrow ? QStyle::State_Sunken : QStyle::State_Raised);
            style.drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter);
            style.drawPrimitive(arrow > 0 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown, &option, &painter);
        }
    });
}

// Accessibility.

QStringList StepperCell::accessibilityAttributeNames()
{
    static const QStringList names = ActionCell::accessibilityAttributeNames()
        + QStringList{AccessibilityAttribute::MinValue, AccessibilityAttribute::MaxValue};
    return names;
}

Ref<Object> StepperCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Incrementor);
    if (Ref<Object> value = accessibilityRangeAttribute(attribute, m_minValue, m_maxValue))
        return value;
    return ActionCell::accessibilityAttributeValue(attribute);
}

QStringList StepperCell::accessibilityActionNames()
{
    return {AccessibilityAction::Increment, AccessibilityAction::Decrement};
}

void StepperCell::accessibilityPerformAction(const QString& action)
{
    const int direction = accessibilityStepDirection(action);
    if (direction == 0)
        return;
    stepValue(direction > 0);
    accessibilityDidChangeValue();
}
