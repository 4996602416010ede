#include "ImageSlider.h"

#include "Application.h"
#include "Array.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "ImageSliderValueIndicatorUIElement.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Window.h"

#include <QDeadlineTimer>

#include <cmath>

TV_DEFINE_CLASS(ImageSlider, Control)

ImageSlider::ImageSlider(const Rect& frame)
    : Control(frame)
{
}

Ref<ImageSlider> ImageSlider::create(const Rect& frame)
{
    return Ref<ImageSlider>::adopt(new ImageSlider(frame));
}

void ImageSlider::setBackground(Image* image)
{
    m_background = Ref<Image>::retain(image);
}

void ImageSlider::setKnob(Image* image)
{
    m_knob = Ref<Image>::retain(image);
    m_knobBounds = Rect{Point{0, 0}, image ? image->size() : Size{0, 0}};
}

void ImageSlider::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

Object* ImageSlider::target() const
{
    return m_target.lock().get();
}

void ImageSlider::sendToTarget(Selector action)
{
    if (!action.isNull())
        sendAction(action, target());
}

float ImageSlider::trackPointForValue(float value) const
{
    return std::floor(m_trackRect.origin.x + (value - m_minValue) / (m_maxValue - m_minValue) * m_trackRect.size.width
                      - m_knobRect.size.width / 2);
}

float ImageSlider::valueForTrackPoint(float x) const
{
    const float value = (x - m_trackRect.origin.x) / m_trackRect.size.width * (m_maxValue - m_minValue) + m_minValue;
    return m_wholeNumbersOnly ? std::floor(value + 0.5f) : value;
}

void ImageSlider::setCurrentValue(float value)
{
    if (value <= m_minValue)
        value = m_minValue;
    else if (value >= m_maxValue)
        value = m_maxValue;
    m_currentValue = value;
    const Size knob = m_knobBounds.size;
    m_knobRect.size = knob; // the position of the value counts the knob's own width
    m_knobRect = Rect::makeXYWH(trackPointForValue(value) + m_knobOffset,
                                std::floor(m_trackRect.origin.y + m_trackRect.size.height / 2 - knob.height / 2), knob.width,
                                knob.height);
    setNeedsDisplay(true);
}

void ImageSlider::adjustValueByMovingKnob(float x)
{
    setCurrentValue(valueForTrackPoint(x));
    setNeedsDisplay(true);
    if (m_isContinuous)
        sendToTarget(m_action);
}

void ImageSlider::mouseDown(Event* event)
{
    if (!isEnabled())
        return;
    Ref<ImageSlider> keep = Ref<ImageSlider>::retain(this);
    m_isChanging = true;
    Point p = convertPointFromView(event->locationInWindow(), nullptr);
    float grab = 0;
    if (pointInRect(p, m_knobRect)) {
        const float centre = m_knobRect.origin.x + m_knobRect.size.width / 2;
        grab = p.x - centre;
        p.x = centre;
    }
    const float original = m_currentValue;
    const Rect area = insetRect(m_trackRect, -100, -100);
    if (m_isContinuous)
        sendToTarget(m_downAction);
    adjustValueByMovingKnob(p.x);
    float lastX = p.x + grab;
    Application* application = Application::shared();
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            break;
        const Point at = convertPointFromView(next->locationInWindow(), nullptr);
        if (pointInRect(at, area)) {
            if (at.x != lastX) {
                adjustValueByMovingKnob(at.x - grab);
                lastX = at.x;
            }
        } else {
            setCurrentValue(original);
            setNeedsDisplay(true);
            if (m_isContinuous)
                sendToTarget(m_action);
        }
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    if (!m_isContinuous)
        sendToTarget(m_action);
    m_isChanging = false;
    sendToTarget(m_upAction);
}

void ImageSlider::drawRect(const Rect& dirtyRect)
{
    const CompositingOperation over = CompositingOperation::SourceOver;
    if (m_background) {
        Rect from = dirtyRect;
        from.origin.x -= trackImageShift();
        Rect to = dirtyRect;
        drawImageInRect(*m_background, to, from, over, 1);
    }
    if (m_knob)
        drawImageInRect(*m_knob, m_knobRect, m_knobBounds, over, 1);
}

// Accessibility.

QStringList ImageSlider::accessibilityAttributeNames()
{
    QStringList names = Control::accessibilityAttributeNames();
    for (const QString& name : {AccessibilityAttribute::MaxValue, AccessibilityAttribute::MinValue,
                                AccessibilityAttribute::Value, AccessibilityAttribute::Orientation})
        if (!names.contains(name))
            names << name;
    return names;
}

Ref<Object> ImageSlider::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Slider);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Slider));
    if (attribute == AccessibilityAttribute::Children)
        return Array::make({ImageSliderValueIndicatorUIElement::elementWithParent(this)});
    if (attribute == AccessibilityAttribute::MinValue)
        return Number::fromFloat(m_minValue);
    if (attribute == AccessibilityAttribute::MaxValue)
        return Number::fromFloat(m_maxValue);
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(AccessibilityOrientationValue::Horizontal);
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromFloat(m_currentValue);
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(isEnabled());
    return Control::accessibilityAttributeValue(attribute);
}

bool ImageSlider::accessibilityIsAttributeSettable(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::MaxValue || attribute == AccessibilityAttribute::MinValue
        || attribute == AccessibilityAttribute::Orientation || attribute == AccessibilityAttribute::Value)
        return false;
    return Control::accessibilityIsAttributeSettable(attribute);
}

void ImageSlider::accessibilitySetValue(Object* value, const QString& attribute)
{
    if (attribute != AccessibilityAttribute::Value) {
        Control::accessibilitySetValue(value, attribute);
        return;
    }
    auto* number = dynamic_cast<Number*>(value);
    if (!number)
        return;
    setCurrentValue(number->floatValue());
    display();
    if (m_isContinuous)
        sendToTarget(m_action);
}

QStringList ImageSlider::accessibilityActionNames()
{
    static const QStringList names = {AccessibilityAction::Increment, AccessibilityAction::Decrement};
    return names;
}

QString ImageSlider::accessibilityActionDescription(const QString& action)
{
    return ::accessibilityActionDescription(action);
}

void ImageSlider::accessibilityPerformAction(const QString& action)
{
    const float step = (m_maxValue - m_minValue) / 20;
    if (action == AccessibilityAction::Increment)
        setCurrentValue(m_currentValue + step);
    else if (action == AccessibilityAction::Decrement)
        setCurrentValue(m_currentValue - step);
    display();
    if (m_isContinuous)
        sendToTarget(m_action);
}

Ref<Object> ImageSlider::accessibilityHitTest(Point point)
{
    Point local = point;
    if (Window* window = this->window())
        local = convertPointFromView(window->convertScreenToBase(point), nullptr);
    if (pointInRect(local, m_knobRect))
        return ImageSliderValueIndicatorUIElement::elementWithParent(this);
    return Ref<Object>::retain(this);
}

Ref<Object> ImageSlider::accessibilityFocusedUIElement()
{
    return Ref<Object>::retain(this);
}

ImageSlider::~ImageSlider() = default;
