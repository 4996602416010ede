#include "HUDDoubleSlider.h"

#include "Accessibility.h"
#include "Application.h"
#include "Array.h"
#include "Bundle.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRControlBundle.h"
#include "KRUImageAdditions.h"
#include "Number.h"
#include "RunLoop.h"
#include "SliderValueIndicatorUIElement.h"
#include "String.h"
#include "Window.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(HUDDoubleSlider, Control)

namespace {

// The pictures and measures of one thumb of one type.
struct DoubleSliderThumbImages {
    Ref<Image> normal, pressed, disabled, graphite, graphitePressed;
};

// The per-type tables, filled the first time a slider gets the type and kept for the process.
struct DoubleSliderTypeTable {
    Ref<Image> track, disabledTrack;
    DoubleSliderThumbImages left, right;
    float leftValueOffset = 0;
    float rightValueOffset = 0;
    Rect thumbBounds;
    float thumbVerticalOffset = 0;
};

DoubleSliderTypeTable& doubleSliderTable(int type)
{
    static DoubleSliderTypeTable* tables = new DoubleSliderTypeTable[2];
    return tables[type == 1 ? 1 : 0];
}

float doubleSliderWidth(const Ref<Image>& image)
{
    return image ? image->size().width : 0;
}

// The look cannot be switched to graphite here: the platform has no control-tint setting.
bool doubleSliderGraphiteLook()
{
    return false;
}

void doubleSliderLoad(int type)
{
    DoubleSliderTypeTable& table = doubleSliderTable(type);
    const Ref<Bundle> bundle = Bundle::forClass(HUDDoubleSlider::staticClass());
    const auto load = [&](const char* name) { return imageNamedInBundle(QString::fromLatin1(name), bundle.get()); };
    if (!table.track) {
        table.track = load(type == 1 ? "double_slider_background" : "edit_double_slider_dash_bg");
        if (type == 1)
            table.disabledTrack = load("double_slider_background-d");
    }
    if (!table.left.normal) {
        if (type == 1) {
            table.left = {load("double_slider_L-N"), load("double_slider_L-P"), load("double_slider_L-dis"),
                          load("double_slider_graphite_L-N"), load("double_slider_graphite_L-P")};
            table.leftValueOffset = doubleSliderWidth(table.left.normal);
        } else {
            table.left.normal = load("hud_slider-knobBlack-N");
            table.leftValueOffset = doubleSliderWidth(table.left.normal) / 2;
        }
    }
    if (!table.right.normal) {
        if (type == 1) {
            table.right = {load("double_slider_R-N"), load("double_slider_R-P"), load("double_slider_R-dis"),
                           load("double_slider_graphite_R-N"), load("double_slider_graphite_R-P")};
            table.rightValueOffset = 0;
        } else {
            table.right.normal = load("hud_slider-knobWhite-N");
            table.rightValueOffset = doubleSliderWidth(table.right.normal) / 2;
        }
    }
    table.thumbVerticalOffset = type == 1 ? -3 : 0;
}

} // namespace

HUDDoubleSlider::HUDDoubleSlider(const Rect& frame)
    : Control(frame)
{
    setType(0);
    m_minValue = -1;
    m_maxValue = 1;
    setCurrentRightValue(1);
    setCurrentLeftValue(0);
}

Ref<HUDDoubleSlider> HUDDoubleSlider::create(const Rect& frame)
{
    return Ref<HUDDoubleSlider>::adopt(new HUDDoubleSlider(frame));
}

void HUDDoubleSlider::setType(int type)
{
    m_type = type == 1 ? 1 : 0;
    doubleSliderLoad(m_type);
    DoubleSliderTypeTable& table = doubleSliderTable(m_type);
    const Size thumb = table.right.normal ? table.right.normal->size() : Size{0, 0};
    table.thumbBounds = Rect::makeXYWH(0, 0, thumb.width, thumb.height);

    const Size f = frame().size;
    const Size track = table.track ? table.track->size() : Size{0, 0};
    setBackground(table.track.get());
    const float available = f.width - table.leftValueOffset - (thumb.width - table.rightValueOffset);
    const float width = track.width < available ? track.width : available;
    double x = (f.width - width) * 0.5;
    double y = (double(f.height) - double(track.height)) * 0.5 - 0.5;
    if (m_type == 1) {
        x = std::floor(x);
        y = std::floor(y);
    }
    m_trackRect = Rect::makeXYWH(float(x), float(y), width, track.height);
    updateRightKnobRect();
    updateLeftKnobRect();
}

float HUDDoubleSlider::leftValueOffset() const
{
    return doubleSliderTable(m_type).leftValueOffset;
}

float HUDDoubleSlider::rightValueOffset() const
{
    return doubleSliderTable(m_type).rightValueOffset;
}

float HUDDoubleSlider::knobYOffset() const
{
    return doubleSliderTable(m_type).thumbVerticalOffset;
}

void HUDDoubleSlider::setBackground(Image* image)
{
    m_background = Ref<Image>::retain(image);
}

void HUDDoubleSlider::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

Object* HUDDoubleSlider::target() const
{
    return m_target.lock().get();
}

bool HUDDoubleSlider::rangeIsEmpty() const
{
    return !(m_maxValue > m_minValue) || !(m_trackRect.size.width > 0);
}

float HUDDoubleSlider::knobOriginForValue(float value, bool leftKnob) const
{
    const float offset = leftKnob ? leftValueOffset() : rightValueOffset();
    if (rangeIsEmpty())
        return std::floor(m_trackRect.origin.x - offset);
    return std::floor((value - m_minValue) / (m_maxValue - m_minValue) * m_trackRect.size.width - offset + m_trackRect.origin.x);
}

float HUDDoubleSlider::valueForKnobOrigin(float x, bool leftKnob) const
{
    if (rangeIsEmpty())
        return m_minValue;
    const float offset = leftKnob ? leftValueOffset() : rightValueOffset();
    return m_minValue + (x - offset - m_trackRect.origin.x) / m_trackRect.size.width * (m_maxValue - m_minValue);
}

float HUDDoubleSlider::trackPointForValue(float value) const
{
    const float thumbWidth = doubleSliderTable(m_type).thumbBounds.size.width;
    if (rangeIsEmpty())
        return std::floor(m_trackRect.origin.x - 0.5f * thumbWidth);
    return std::floor((value - m_minValue) / (m_maxValue - m_minValue) * m_trackRect.size.width - 0.5f * thumbWidth
                      + m_trackRect.origin.x);
}

float HUDDoubleSlider::valueForTrackPoint(float x) const
{
    if (rangeIsEmpty())
        return m_minValue;
    return m_minValue + (x - m_trackRect.origin.x) / m_trackRect.size.width * (m_maxValue - m_minValue);
}

void HUDDoubleSlider::updateLeftKnobRect()
{
    const DoubleSliderTypeTable& table = doubleSliderTable(m_type);
    const Size s = table.thumbBounds.size;
    const float y = std::floor(m_trackRect.origin.y + 0.5f * m_trackRect.size.height - 0.5f * s.height + table.thumbVerticalOffset);
    m_leftKnobRect = Rect::makeXYWH(knobOriginForValue(m_currentLeftValue, true), y, s.width, s.height);
}

void HUDDoubleSlider::updateRightKnobRect()
{
    const DoubleSliderTypeTable& table = doubleSliderTable(m_type);
    const Size s = table.thumbBounds.size;
    const float y = std::floor(m_trackRect.origin.y + 0.5f * m_trackRect.size.height - 0.5f * s.height + table.thumbVerticalOffset);
    m_rightKnobRect = Rect::makeXYWH(knobOriginForValue(m_currentRightValue, false), y, s.width, s.height);
}

void HUDDoubleSlider::setCurrentLeftValue(float value)
{
    m_currentLeftValue = std::max(m_minValue, std::min(value, m_maxValue));
    updateLeftKnobRect();
}

void HUDDoubleSlider::setCurrentRightValue(float value)
{
    m_currentRightValue = std::max(m_minValue, std::min(value, m_maxValue));
    updateRightKnobRect();
}

void HUDDoubleSlider::resetValues()
{
    setCurrentLeftValue(m_minValue);
    setCurrentRightValue(m_maxValue);
}

void HUDDoubleSlider::setThumbValue(bool left, float value)
{
    if (left)
        setCurrentLeftValue(value);
    else
        setCurrentRightValue(value);
}

void HUDDoubleSlider::sendToTarget(Selector action)
{
    if (action.isNull())
        return;
    Application::shared()->sendAction(action, target(), this);
}

void HUDDoubleSlider::sendAction()
{
    display();
    sendToTarget(m_action);
}

void HUDDoubleSlider::adjustValueByMovingKnob(float x)
{
    if (rangeIsEmpty())
        return; // nothing to move along
    setThumbValue(m_isChangingLeft, valueForTrackPoint(x));
    setNeedsDisplay(true);
    sendToTarget(m_action);
}

bool HUDDoubleSlider::pressChoosesLeftThumb(Point p) const
{
    if (pointInRect(p, m_leftKnobRect))
        return true;
    if (pointInRect(p, m_rightKnobRect))
        return false;
    return std::fabs(p.x - m_rightKnobRect.origin.x) > std::fabs(p.x - (m_leftKnobRect.origin.x + m_leftKnobRect.size.width));
}

void HUDDoubleSlider::mouseDown(Event* event)
{
    if (!isEnabled())
        return;
    Ref<HUDDoubleSlider> keep = Ref<HUDDoubleSlider>::retain(this);
    m_isChanging = true;
    const Point p = convertPointFromView(event->locationInWindow(), nullptr);
    m_isChangingLeft = pressChoosesLeftThumb(p);
    const Rect thumb = m_isChangingLeft ? m_leftKnobRect : m_rightKnobRect;
    const float lower = m_isChangingLeft ? m_trackRect.origin.x : m_leftKnobRect.origin.x + leftValueOffset();
    const float upper = m_isChangingLeft ? m_rightKnobRect.origin.x + rightValueOffset()
                                         : m_trackRect.origin.x + m_trackRect.size.width;
    const float original = m_isChangingLeft ? m_currentLeftValue : m_currentRightValue;
    const float offset = m_isChangingLeft ? leftValueOffset() : rightValueOffset();
    const float grab = pointInRect(p, thumb) ? p.x - (thumb.origin.x + offset) : 0;
    sendToTarget(m_downAction);
    const Rect slop = insetRect(m_trackRect, -100, -100);
    adjustValueByMovingKnob(p.x);
    float lastX = p.x;
    Application* application = Application::shared();
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            break;
        const Point at = convertPointFromView(next->locationInWindow(), nullptr);
        if (pointInRect(at, slop)) {
            if (at.x != lastX) {
                float x = std::max(at.x - grab, lower);
                x = std::min(x, upper); // the upper limit wins when the two cross
                adjustValueByMovingKnob(x);
                lastX = at.x;
            }
        } else {
            setThumbValue(m_isChangingLeft, original);
            setNeedsDisplay(true);
            sendToTarget(m_action);
        }
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    sendToTarget(m_upAction);
    setNeedsDisplay(true);
    m_isChanging = false;
}

bool HUDDoubleSlider::acceptsFirstMouse(Event* event)
{
    if (auto* panel = dynamic_cast<Panel*>(window()); panel && panel->becomesKeyOnlyIfNeeded())
        return true;
    return Control::acceptsFirstMouse(event);
}

void HUDDoubleSlider::drawRect(const Rect& dirtyRect)
{
    const DoubleSliderTypeTable& table = doubleSliderTable(m_type);
    const bool disabled = !isEnabled();
    Image* track = disabled && table.disabledTrack ? table.disabledTrack.get() : m_background.get();
    const CompositingOperation over = CompositingOperation::SourceOver;
    if (track) {
        const float x = dirtyRect.origin.x;
        const float y = dirtyRect.origin.y;
        const float w = dirtyRect.size.width;
        const float bw = track->size().width;
        drawImageInRect(*track, dirtyRect, Rect::makeXYWH(x - (w - bw) / 2, y - m_trackRect.origin.y, w, dirtyRect.size.height),
                        over, 1);
    }
    const bool graphite = doubleSliderGraphiteLook();
    const auto drawThumb = [&](const DoubleSliderThumbImages& images, const Rect& rect, bool dragged) {
        Image* image = nullptr;
        if (disabled && images.disabled)
            image = images.disabled.get();
        else if (dragged && images.pressed)
            image = graphite && images.graphitePressed ? images.graphitePressed.get() : images.pressed.get();
        else if (graphite && images.graphite)
            image = images.graphite.get();
        else
            image = images.normal.get();
        if (image)
            drawImageInRect(*image, rect, table.thumbBounds, over, 1);
    };
    drawThumb(table.right, m_rightKnobRect, m_isChanging && !m_isChangingLeft);
    drawThumb(table.left, m_leftKnobRect, m_isChanging && m_isChangingLeft);
}

// Accessibility.

QStringList HUDDoubleSlider::accessibilityAttributeNames()
{
    QStringList names = Control::accessibilityAttributeNames();
    for (const QString& name : {AccessibilityAttribute::MaxValue, AccessibilityAttribute::MinValue,
                                AccessibilityAttribute::Value, AccessibilityAttribute::Orientation})
        if (!names.contains(name))
            names << name;
    return names;
}

Ref<Object> HUDDoubleSlider::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Slider);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Slider));
    if (attribute == AccessibilityAttribute::MinValue)
        return Number::fromFloat(m_minValue);
    if (attribute == AccessibilityAttribute::MaxValue)
        return Number::fromFloat(m_maxValue);
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(AccessibilityOrientationValue::Horizontal);
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromFloat(m_currentLeftValue);
    if (attribute == AccessibilityAttribute::Children) {
        return Array::make({SliderValueIndicatorUIElement::elementWithDescription(KRCLocalizedString(QStringLiteral("start")), this),
                            SliderValueIndicatorUIElement::elementWithDescription(KRCLocalizedString(QStringLiteral("end")), this)});
    }
    return Control::accessibilityAttributeValue(attribute);
}

bool HUDDoubleSlider::accessibilityIsAttributeSettable(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::MaxValue || attribute == AccessibilityAttribute::MinValue
        || attribute == AccessibilityAttribute::Orientation || attribute == AccessibilityAttribute::Value)
        return false;
    return Control::accessibilityIsAttributeSettable(attribute);
}

Ref<Object> HUDDoubleSlider::accessibilityHitTest(Point point)
{
    Point local = point;
    if (Window* window = this->window())
        local = convertPointFromView(window->convertScreenToBase(point), nullptr);
    if (pointInRect(local, m_leftKnobRect))
        return SliderValueIndicatorUIElement::elementWithDescription(KRCLocalizedString(QStringLiteral("start")), this)
            ->accessibilityHitTest(point);
    if (pointInRect(local, m_rightKnobRect))
        return SliderValueIndicatorUIElement::elementWithDescription(KRCLocalizedString(QStringLiteral("end")), this)
            ->accessibilityHitTest(point);
    return accessibilityUnignoredAncestor(this);
}

Ref<Object> HUDDoubleSlider::accessibilityFocusedUIElement()
{
    return accessibilityUnignoredAncestor(this);
}

HUDDoubleSlider::~HUDDoubleSlider() = default;
