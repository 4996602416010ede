#include "SliderCell.h"

#include "StandardLook.h"
#include "View.h"

#include "Number.h"
#include "String.h"
#include "StringNumbers.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(SliderCell, ActionCell)

namespace {

constexpr float sliderCellBarThickness = 4;
constexpr float sliderCellBarEndInset = 2;

void sliderCellPaint(const Rect& rect, bool vertical, bool enabled, bool pressed, QStyle::SubControls parts)
{
    drawStandardLook(rect, [=](QPainter& painter, const QRect& area) {
        QStyleOptionSlider option;
        option.rect = area;
        option.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        option.minimum = 0;
        option.maximum = 0;
        option.sliderPosition = 0;
        option.subControls = parts;
        option.activeSubControls = pressed ? QStyle::SC_SliderHandle : QStyle::SC_None;
        option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None)
            | (vertical ? QStyle::State_None : QStyle::State_Horizontal) | (pressed ? QStyle::State_Sunken : QStyle::State_None);
        option.palette = standardLookStyle().standardPalette();
        standardLookStyle().drawComplexControl(QStyle::CC_Slider, &option, &painter);
    });
}

} // namespace

Ref<SliderCell> SliderCell::create()
{
    return makeRef<SliderCell>();
}

SliderCell::SliderCell()
{
    Cell::setDoubleValue(0);
    setContinuous(true);
    setBordered(false);
}

SliderCell::SliderCell(const SliderCell& other)
    : ActionCell(other),
      m_minValue(other.m_minValue),
      m_maxValue(other.m_maxValue),
      m_altIncrementValue(other.m_altIncrementValue),
      m_knobThickness(other.m_knobThickness),
      m_numberOfTickMarks(other.m_numberOfTickMarks),
      m_tickMarkPosition(other.m_tickMarkPosition),
      m_tickMarkValuesOnly(other.m_tickMarkValuesOnly),
      m_trackRect(other.m_trackRect)
{
}

Ref<Object> SliderCell::copy() const
{
    return Ref<Object>::adopt(new SliderCell(*this));
}

float SliderCell::knobThickness() const
{
    if (m_knobThickness > 0)
        return m_knobThickness;
    switch (controlSize()) {
    case ControlSize::Small:
        return 15;
    case ControlSize::Mini:
        return 11;
    case ControlSize::Regular:
        break;
    }
    return 21;
}

double SliderCell::doubleValue() const
{
    return Cell::doubleValue();
}

void SliderCell::setDoubleValue(double value)
{
    if (std::isnan(value))
        value = m_minValue;
    if (m_minValue <= m_maxValue)
        value = std::clamp(value, m_minValue, m_maxValue);
    Cell::setDoubleValue(value);
}

void SliderCell::setStringValue(const QString& value)
{
    setDoubleValue(StringNumbers::doubleValue(value));
}

void SliderCell::setObjectValue(Object* value)
{
    if (auto* number = objectCast<Number>(value))
        setDoubleValue(number->doubleValue());
    else
        setDoubleValue(value ? StringNumbers::doubleValue(value->description()) : m_minValue);
}

double SliderCell::tickMarkValueAtIndex(int index) const
{
    if (m_numberOfTickMarks <= 1)
        return m_minValue;
    index = std::clamp(index, 0, m_numberOfTickMarks - 1);
    return m_minValue + (m_maxValue - m_minValue) * index / (m_numberOfTickMarks - 1);
}

double SliderCell::closestTickMarkValueToValue(double value) const
{
    if (m_numberOfTickMarks == 0)
        return value;
    if (m_numberOfTickMarks == 1 || m_maxValue == m_minValue)
        return m_minValue;
    const double step = (m_maxValue - m_minValue) / (m_numberOfTickMarks - 1);
    const double index = std::round((value - m_minValue) / step);
    return tickMarkValueAtIndex(int(std::clamp(index, 0.0, double(m_numberOfTickMarks - 1))));
}

bool SliderCell::isVertical() const
{
    if (View* view = controlView()) {
        const Rect frame = view->frame();
        return frame.height() > frame.width();
    }
    return m_trackRect.height() > m_trackRect.width();
}

bool SliderCell::controlIsFlipped() const
{
    View* view = controlView();
    return view && view->isFlipped();
}

void SliderCell::setTrackFrame(const Rect& frame, View* controlView)
{
    setControlView(controlView);
    m_trackRect = frame;
}

Rect SliderCell::barRectFlipped(bool flipped) const
{
    const Rect& track = m_trackRect;
    if (isVertical()) {
        return Rect::makeXYWH(track.midX() - sliderCellBarThickness / 2, track.minY() + sliderCellBarEndInset,
                              sliderCellBarThickness, std::max(0.0f, track.height() - 2 * sliderCellBarEndInset));
    }
    return Rect::makeXYWH(track.minX() + sliderCellBarEndInset, track.midY() - sliderCellBarThickness / 2,
                          std::max(0.0f, track.width() - 2 * sliderCellBarEndInset), sliderCellBarThickness);
}

Rect SliderCell::knobRectFlipped(bool flipped) const
{
    const Rect& track = m_trackRect;
    const double span = m_maxValue - m_minValue;
    const double fraction = span > 0 ? std::clamp((doubleValue() - m_minValue) / span, 0.0, 1.0) : 0.0;
    const float length = knobThickness();
    if (isVertical()) {
        const float across = std::min(track.width(), length);
        const float travel = std::max(0.0f, track.height() - length);
        // The minimum is at the bottom: the largest y when flipped, the smallest otherwise.
        const float y = flipped ? track.maxY() - length - float(fraction * travel) : track.minY() + float(fraction * travel);
        return Rect::makeXYWH(track.midX() - across / 2, y, across, length);
    }
    const float across = std::min(track.height(), length);
    const float travel = std::max(0.0f, track.width() - length);
    return Rect::makeXYWH(track.minX() + float(fraction * travel), track.midY() - across / 2, length, across);
}

double SliderCell::valueForPoint(Point point, bool flipped) const
{
    const Rect& track = m_trackRect;
    const double length = knobThickness();
    double fraction = 0;
    if (isVertical()) {
        const double travel = track.height() - length;
        if (travel > 0) {
            const double fromMinimum = flipped ? track.maxY() - length / 2 - point.y : point.y - track.minY() - length / 2;
            fraction = fromMinimum / travel;
        }
    } else {
        const double travel = track.width() - length;
        if (travel > 0)
            fraction = (point.x - track.minX() - length / 2) / travel;
    }
    return m_minValue + std::clamp(fraction, 0.0, 1.0) * (m_maxValue - m_minValue);
}

void SliderCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setTrackFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void SliderCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setTrackFrame(cellFrame, controlView);
    const bool flipped = controlView ? controlView->isFlipped() : false;
    drawBarInside(barRectFlipped(flipped), flipped);
    drawKnob();
}

void SliderCell::drawBarInside(const Rect& rect, bool flipped)
{
    sliderCellPaint(rect, isVertical(), isEnabled(), false, QStyle::SC_SliderGroove);
}

void SliderCell::drawKnob(const Rect& knobRect)
{
    sliderCellPaint(knobRect, isVertical(), isEnabled(), isHighlighted(), QStyle::SC_SliderHandle);
}

void SliderCell::drawKnob()
{
    drawKnob(knobRectFlipped(controlIsFlipped()));
}

void SliderCell::moveKnobTo(Point point, bool flipped)
{
    const Point centre = isVertical() ? Point::make(point.x, point.y - m_grabOffset) : Point::make(point.x - m_grabOffset, point.y);
    double value = valueForPoint(centre, flipped);
    if (m_tickMarkValuesOnly)
        value = closestTickMarkValueToValue(value);
    setDoubleValue(value);
}

bool SliderCell::trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp)
{
    setTrackFrame(cellFrame, controlView);
    return ActionCell::trackMouse(event, cellFrame, controlView, untilMouseUp);
}

bool SliderCell::startTrackingAt(Point startPoint, View* controlView)
{
    const bool flipped = controlView && controlView->isFlipped();
    const Rect knob = knobRectFlipped(flipped);
    m_grabOffset = 0;
    if (pointInRect(startPoint, knob))
        m_grabOffset = isVertical() ? startPoint.y - knob.midY() : startPoint.x - knob.midX();
    moveKnobTo(startPoint, flipped);
    if (controlView)
        controlView->setNeedsDisplay(true);
    return true;
}

bool SliderCell::continueTracking(Point lastPoint, Point currentPoint, View* controlView)
{
    moveKnobTo(currentPoint, controlView && controlView->isFlipped());
    if (controlView)
        controlView->setNeedsDisplay(true);
    return true;
}

Size SliderCell::cellSizeForBounds(const Rect& bounds) const
{
    const float length = knobThickness();
    if (bounds.height() > bounds.width())
        return Size::make(length, bounds.height());
    return Size::make(bounds.width(), length);
}

// Accessibility.

QStringList SliderCell::accessibilityAttributeNames()
{
    static const QStringList names = ActionCell::accessibilityAttributeNames()
        + QStringList{AccessibilityAttribute::MinValue, AccessibilityAttribute::MaxValue, AccessibilityAttribute::Orientation};
    return names;
}

Ref<Object> SliderCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Slider);
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(isVertical() ? AccessibilityOrientationValue::Vertical : AccessibilityOrientationValue::Horizontal);
    if (Ref<Object> value = accessibilityRangeAttribute(attribute, m_minValue, m_maxValue))
        return value;
    return ActionCell::accessibilityAttributeValue(attribute);
}

bool SliderCell::accessibilityIsAttributeSettable(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Value)
        return isEnabled();
    return ActionCell::accessibilityIsAttributeSettable(attribute);
}

void SliderCell::accessibilitySetValue(Object* value, const QString& attribute)
{
    if (attribute != AccessibilityAttribute::Value) {
        ActionCell::accessibilitySetValue(value, attribute);
        return;
    }
    const auto* number = objectCast<Number>(value);
    if (!number || !isEnabled())
        return;
    const double wanted = number->doubleValue();
    setDoubleValue(m_tickMarkValuesOnly ? closestTickMarkValueToValue(wanted) : wanted);
    accessibilityDidChangeValue();
}

QStringList SliderCell::accessibilityActionNames()
{
    return {AccessibilityAction::Increment, AccessibilityAction::Decrement};
}

void SliderCell::accessibilityPerformAction(const QString& action)
{
    const int direction = accessibilityStepDirection(action);
    if (direction == 0)
        return;
    const bool up = direction > 0;
    const double current = doubleValue();
    double next = current + direction * (m_maxValue - m_minValue) / 20;
    if (m_tickMarkValuesOnly && m_numberOfTickMarks > 0) {
        // The nearest tick mark beyond the value, or the end of the range.
        next = up ? m_maxValue : m_minValue;
        for (int index = 0; index < m_numberOfTickMarks; ++index) {
            const double tick = tickMarkValueAtIndex(index);
            if (up && tick > current && tick < next)
                next = tick;
            if (!up && tick < current && tick > next)
                next = tick;
        }
    }
    setDoubleValue(next);
    accessibilityDidChangeValue();
}
