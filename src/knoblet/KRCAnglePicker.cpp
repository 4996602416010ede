#include "KRCAnglePicker.h"

#include "Application.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Event.h"
#include "Format.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRCAngleFunctions.h"
#include "KRControlBundle.h"
#include "KRUImageAdditions.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"

#include <QDeadlineTimer>

#include <cmath>

TV_DEFINE_CLASS(KRCAnglePicker, Control)

namespace {

constexpr double kAnglePickerDegreesPerRadian = 57.29577951308232;
constexpr double kAnglePickerRadiansPerDegree = 0.017453292519943295;

// The look cannot be switched to graphite here: the platform has no control-tint setting.
bool anglePickerGraphiteLook()
{
    return false;
}

float anglePickerSnapped(float angle)
{
    return float(std::rint(angle / KRCAnglePicker::kSnapStep) * KRCAnglePicker::kSnapStep);
}

bool anglePickerBool(const Dictionary* status, const char* key)
{
    if (!status)
        return false;
    const Ref<Number> number = status->objectForKeyAs<Number>(QString::fromLatin1(key));
    return number && number->boolValue();
}

} // namespace

KRCAnglePicker::KRCAnglePicker(const Rect& frame)
    : Control(frame)
{
    const Ref<Bundle> bundle = Bundle::forClass(KRCAnglePicker::staticClass());
    const auto load = [&](const QString& name) { return imageNamedInBundle(name, bundle.get()); };
    m_normalKnob = load(QStringLiteral("rotate_knob_normal"));
    m_normalDimple = load(QStringLiteral("rotate_dimple_normal"));
    m_disabledKnob = load(QStringLiteral("rotate_knob_disabled"));
    m_disabledDimple = load(QStringLiteral("rotate_dimple_disabled"));
    const char* frames[4] = {"", "-a", "", "-b"};
    for (int i = 0; i < 4; ++i) {
        const QString suffix = QString::fromLatin1(frames[i]);
        m_selectedKnobImages[i] = load(QStringLiteral("rotate_knob_select") + suffix);
        m_selectedDimpleImages[i] = load(QStringLiteral("rotate_dimple_select") + suffix);
        m_graphiteSelectedKnobImages[i] = load(QStringLiteral("g_rotate_knob_select") + suffix);
        m_graphiteSelectedDimpleImages[i] = load(QStringLiteral("g_rotate_dimple_select") + suffix);
    }
    const Size knob = m_normalKnob ? m_normalKnob->size() : Size{0, 0};
    m_knobCenter = Point{knob.width / 2 + 0.5f, knob.height / 2 + 1.5f};
}

KRCAnglePicker::~KRCAnglePicker() = default;

Ref<KRCAnglePicker> KRCAnglePicker::create(const Rect& frame)
{
    return Ref<KRCAnglePicker>::adopt(new KRCAnglePicker(frame));
}

void KRCAnglePicker::setAngle(float radians)
{
    m_angle = radians;
    setNeedsDisplay(true);
}

double KRCAnglePicker::angleInDegrees() const
{
    return m_angle * kAnglePickerDegreesPerRadian;
}

void KRCAnglePicker::setAngleInDegrees(double degrees)
{
    m_angle = float(degrees / 180 * M_PI);
    setNeedsDisplay(true);
}

int KRCAnglePicker::intValue() const
{
    return int(std::nearbyint(angleInDegrees()));
}

void KRCAnglePicker::setIntValue(int degrees)
{
    m_angle = float(degrees * kAnglePickerRadiansPerDegree);
    setNeedsDisplay(true);
}

QString KRCAnglePicker::stringValue() const
{
    return QString::number(intValue());
}

Object* KRCAnglePicker::target() const
{
    return m_target.lock().get();
}

void KRCAnglePicker::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

void KRCAnglePicker::sendPickerAction()
{
    if (!m_action.isNull())
        sendAction(m_action, target());
}

void KRCAnglePicker::incrementAngle(float delta, bool constrain)
{
    double a = double(m_originalAngle) + delta;
    while (a > kFullTurn)
        a -= kFullTurn;
    while (a < 0)
        a += kFullTurn;
    m_angle = constrain ? anglePickerSnapped(float(a)) : float(a);
}

void KRCAnglePicker::updateFromMixedStatus(const Dictionary* status, float degrees)
{
    setIntValue(int(degrees));
    setEnabled(!anglePickerBool(status, "allAreLocked") && anglePickerBool(status, "canAnyMutateProperty"));
}

float KRCAnglePicker::computeAngle(Point from, Point to) const
{
    const float a1 = KRCAngleFromDelta(from.x - m_knobCenter.x, from.y - m_knobCenter.y);
    const float a2 = KRCAngleFromDelta(to.x - m_knobCenter.x, to.y - m_knobCenter.y);
    double difference = double(a2) - double(a1);
    if (difference < 0)
        difference += kFullTurn;
    return float(difference);
}

Point KRCAnglePicker::dimpleOrigin() const
{
    const float knobWidth = m_normalKnob ? m_normalKnob->size().width : 0;
    const float radius = float(int(knobWidth) / 2 - 5);
    float x = 0;
    float y = 0;
    KRCOriginRotate(radius, &x, &y, m_angle);
    const Size dimple = m_normalDimple ? m_normalDimple->size() : Size{0, 0};
    return Point{m_knobCenter.x + x - dimple.width / 2, m_knobCenter.y + y - dimple.height / 2};
}

Point KRCAnglePicker::localPoint(Event* event) const
{
    return convertPointFromView(event->locationInWindow(), nullptr);
}

void KRCAnglePicker::mouseDown(Event* event)
{
    if (!isEnabled())
        return;
    Ref<KRCAnglePicker> keep = Ref<KRCAnglePicker>::retain(this);
    const Point p = localPoint(event);
    m_angle = computeAngle(Point{m_knobCenter.x + 10, m_knobCenter.y}, p);
    if (event->modifierFlags() & ModifierFlag::Shift)
        m_angle = anglePickerSnapped(m_angle);
    if (m_continuous)
        sendPickerAction();
    m_dragging = true;
    m_originalEventLoc = p;
    m_originalAngle = m_angle;
    setNeedsDisplay(true);
    Application* application = Application::shared();
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            break;
        if (next->type() == EventType::LeftMouseUp) {
            mouseUp(next.get());
            break;
        }
        mouseDragged(next.get());
    }
    m_dragging = false;
}

void KRCAnglePicker::mouseDragged(Event* event)
{
    if (!isEnabled())
        return;
    const float delta = computeAngle(m_originalEventLoc, localPoint(event));
    incrementAngle(delta, (event->modifierFlags() & ModifierFlag::Shift) != 0);
    if (m_continuous)
        sendPickerAction();
    m_sequencePos = (m_sequencePos + 1) % 4;
    setNeedsDisplay(true);
}

void KRCAnglePicker::mouseUp(Event*)
{
    if (!isEnabled())
        return;
    if (!m_continuous)
        sendPickerAction();
    m_dragging = false;
    setNeedsDisplay(true);
}

void KRCAnglePicker::drawRect(const Rect&)
{
    Image* knob;
    Image* dimple;
    if (!isEnabled()) {
        knob = m_disabledKnob.get();
        dimple = m_disabledDimple.get();
    } else if (!m_dragging) {
        knob = m_normalKnob.get();
        dimple = m_normalDimple.get();
    } else if (anglePickerGraphiteLook()) {
        knob = m_graphiteSelectedKnobImages[m_sequencePos].get();
        dimple = m_graphiteSelectedDimpleImages[m_sequencePos].get();
    } else {
        knob = m_selectedKnobImages[m_sequencePos].get();
        dimple = m_selectedDimpleImages[m_sequencePos].get();
    }
    if (knob)
        compositeImageToPoint(*knob, Point{0, 0}, {}, CompositingOperation::SourceOver, 1);
    if (dimple)
        compositeImageToPoint(*dimple, dimpleOrigin(), {}, CompositingOperation::SourceOver, 1);
}

// Accessibility.

QStringList KRCAnglePicker::accessibilityAttributeNames()
{
    QStringList names = Control::accessibilityAttributeNames();
    for (const QString& name : {AccessibilityAttribute::Value, AccessibilityAttribute::MinValue, AccessibilityAttribute::MaxValue,
                                AccessibilityAttribute::ValueDescription, AccessibilityAttribute::Orientation})
        if (!names.contains(name))
            names << name;
    return names;
}

Ref<Object> KRCAnglePicker::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Slider);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Slider));
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromDouble(angleInDegrees());
    if (attribute == AccessibilityAttribute::MinValue)
        return Number::fromInt(0);
    if (attribute == AccessibilityAttribute::MaxValue)
        return Number::fromInt(360);
    if (attribute == AccessibilityAttribute::ValueDescription)
        return String::make(formatted(KRCLocalizedString(QStringLiteral("%@ degrees")), stringValue()));
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(AccessibilityOrientationValue::Unknown);
    return Control::accessibilityAttributeValue(attribute);
}

bool KRCAnglePicker::accessibilityIsAttributeSettable(const QString& attribute)
{
    return attribute == AccessibilityAttribute::Value;
}

void KRCAnglePicker::accessibilitySetValue(Object* value, const QString& attribute)
{
    auto* number = dynamic_cast<Number*>(value);
    if (attribute != AccessibilityAttribute::Value || !number)
        return;
    setAngleInDegrees(number->doubleValue());
    sendPickerAction();
}

QStringList KRCAnglePicker::accessibilityActionNames()
{
    static const QStringList names = {AccessibilityAction::Increment, AccessibilityAction::Decrement};
    return names;
}

QString KRCAnglePicker::accessibilityActionDescription(const QString& action)
{
    return ::accessibilityActionDescription(action);
}

void KRCAnglePicker::accessibilityPerformAction(const QString& action)
{
    const double degrees = angleInDegrees();
    if (action == AccessibilityAction::Increment)
        setAngleInDegrees(degrees > 358 ? 0 : degrees + 2);
    else if (action == AccessibilityAction::Decrement)
        setAngleInDegrees(degrees < 2 ? 360 : degrees - 2);
    else
        return;
    sendPickerAction();
    setNeedsDisplay(true);
}
