#include "ProgressIndicator.h"

#include "StandardLook.h"

#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(ProgressIndicator, View)

namespace {

[[maybe_unused]] const bool progressIndicatorActions = [] {
    Responder::addActionMethod<ProgressIndicator>("startAnimation:", &ProgressIndicator::startAnimation);
    Responder::addActionMethod<ProgressIndicator>("stopAnimation:", &ProgressIndicator::stopAnimation);
    Responder::addActionMethod<ProgressIndicator>("animate:", &ProgressIndicator::animate);
    return true;
}();

// The number of positions an indeterminate animation cycles through.
constexpr unsigned progressIndicatorPhases = 12;

} // namespace

Ref<ProgressIndicator> ProgressIndicator::create(const Rect& frame)
{
    return makeRef<ProgressIndicator>(frame);
}

ProgressIndicator::ProgressIndicator(const Rect& frame) : View(frame)
{
}

ProgressIndicator::~ProgressIndicator()
{
    if (m_timer)
        m_timer->invalidate();
}

void ProgressIndicator::setMinValue(double value)
{
    m_minValue = value;
    setDoubleValue(m_value);
}

void ProgressIndicator::setMaxValue(double value)
{
    m_maxValue = value;
    setDoubleValue(m_value);
}

void ProgressIndicator::setDoubleValue(double value)
{
    if (std::isnan(value))
        value = m_minValue;
    if (m_minValue <= m_maxValue)
        value = std::clamp(value, m_minValue, m_maxValue);
    if (value == m_value)
        return;
    m_value = value;
    if (!m_indeterminate)
        setNeedsDisplay(true);
}

void ProgressIndicator::incrementBy(double delta)
{
    setDoubleValue(m_value + delta);
}

void ProgressIndicator::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    setNeedsDisplay(true);
}

void ProgressIndicator::setStyle(ProgressIndicatorStyle style)
{
    m_style = style;
    setNeedsDisplay(true);
}

void ProgressIndicator::setControlSize(ControlSize size)
{
    m_controlSize = size;
    setNeedsDisplay(true);
}

void ProgressIndicator::setBezeled(bool bezeled)
{
    m_bezeled = bezeled;
    setNeedsDisplay(true);
}

void ProgressIndicator::setDisplayedWhenStopped(bool displayed)
{
    m_displayedWhenStopped = displayed;
    setNeedsDisplay(true);
}

void ProgressIndicator::setAnimationDelay(double seconds)
{
    m_animationDelay = std::max(0.0, seconds);
    if (m_animating)
        restartTimer();
}

void ProgressIndicator::restartTimer()
{
    if (m_timer)
        m_timer->invalidate();
    WeakRef<ProgressIndicator> weak(this);
    m_timer = Timer::create(m_animationDelay, true, [weak](Timer& timer) {
        if (Ref<ProgressIndicator> indicator = weak.lock())
            indicator->animate(nullptr);
        else
            timer.invalidate();
    });
    RunLoop::current().addTimer(m_timer, RunLoopMode::Common);
}

void ProgressIndicator::startAnimation(Object* sender)
{
    if (m_animating)
        return;
    m_animating = true;
    m_step = 0;
    restartTimer();
    setNeedsDisplay(true);
}

void ProgressIndicator::stopAnimation(Object* sender)
{
    if (!m_animating)
        return;
    m_animating = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    setNeedsDisplay(true);
}

void ProgressIndicator::animate(Object* sender)
{
    ++m_step;
    setNeedsDisplay(true);
}

void ProgressIndicator::sizeToFit()
{
    float side = 20;
    if (m_controlSize == ControlSize::Small)
        side = m_style == ProgressIndicatorStyle::Bar ? 12 : 16;
    else if (m_controlSize == ControlSize::Mini)
        side = 10;
    else if (m_style == ProgressIndicatorStyle::Spinning)
        side = 32;
    if (m_style == ProgressIndicatorStyle::Spinning)
        setFrameSize(Size::make(side, side));
    else
        setFrameSize(Size::make(frame().width(), side));
}

void ProgressIndicator::drawRect(const Rect& dirtyRect)
{
    if (m_style == ProgressIndicatorStyle::Spinning && !m_animating && !m_displayedWhenStopped)
        return;
    const Rect whole = bounds();
    if (m_style == ProgressIndicatorStyle::Spinning) {
        // Twelve spokes, the brightest one moving round with the animation.
        const unsigned phase = m_step % progressIndicatorPhases;
        const bool animating = m_animating;
        drawStandardLook(whole, [phase, animating](QPainter& painter, const QRect& area) {
            const QPointF centre = QRectF(area).center();
            const double radius = std::min(area.width(), area.height()) / 2.0;
            const QColor ink = standardLookStyle().standardPalette().color(QPalette::WindowText);
            for (unsigned spoke = 0; spoke < progressIndicatorPhases; ++spoke) {
                QColor colour = ink;
                const unsigned age = (spoke + progressIndicatorPhases - phase) % progressIndicatorPhases;
                colour.setAlphaF(animating ? 1.0 - 0.8 * age / progressIndicatorPhases : 0.3);
                painter.save();
                painter.translate(centre);
                painter.rotate(360.0 * spoke / progressIndicatorPhases);
                painter.setPen(QPen(colour, std::max(1.0, radius / 6), Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
                painter.restore();
            }
        });
        return;
    }
    const bool indeterminate = m_indeterminate;
    const double span = m_maxValue - m_minValue;
    const int permille = span > 0 ? int(std::lround((m_value - m_minValue) / span * 1000)) : 0;
    const unsigned step = m_step;
    drawStandardLook(whole, [=](QPainter& painter, const QRect& area) {
        QStyleOptionProgressBar option;
        option.rect = area;
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        option.palette = standardLookStyle().standardPalette();
        option.minimum = 0;
        // A busy bar in Qt's styles is minimum = maximum = 0; its phase comes from the step.
        option.maximum = indeterminate ? 0 : 1000;
        option.progress = indeterminate ? int(step % 1000) : permille;
        option.textVisible = false;
        standardLookStyle().drawControl(QStyle::CE_ProgressBar, &option, &painter);
    });
}

QStringList ProgressIndicator::accessibilityAttributeNames()
{
    static const QStringList names = View::accessibilityAttributeNames()
        + QStringList{AccessibilityAttribute::Value, AccessibilityAttribute::MinValue, AccessibilityAttribute::MaxValue};
    return names;
}

Ref<Object> ProgressIndicator::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ProgressIndicator);
    const bool rangeAttribute = attribute == AccessibilityAttribute::Value || attribute == AccessibilityAttribute::MinValue
        || attribute == AccessibilityAttribute::MaxValue;
    if (rangeAttribute) {
        if (m_indeterminate)
            return nullptr;
        if (attribute == AccessibilityAttribute::Value)
            return Number::fromDouble(m_value);
        return Number::fromDouble(attribute == AccessibilityAttribute::MinValue ? m_minValue : m_maxValue);
    }
    return View::accessibilityAttributeValue(attribute);
}
