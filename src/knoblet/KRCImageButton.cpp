#include "KRCImageButton.h"

#include "Accessibility.h"
#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "Window.h"

#include "RunLoop.h"
#include "String.h"

#include <QDeadlineTimer>

TV_DEFINE_CLASS(KRCImageButton, Control)

Ref<KRCImageButton> KRCImageButton::create(const Rect& frame)
{
    return makeRef<KRCImageButton>(frame);
}

KRCImageButton::KRCImageButton(const Rect& frame)
    : Control(frame)
{
}

KRCImageButton::~KRCImageButton() = default;

void KRCImageButton::setImage(Image* image, int type)
{
    if (type < 0 || type >= kImageCount)
        return;
    m_image[std::size_t(type)] = Ref<Image>::retain(image);
    setNeedsDisplay(true);
}

Image* KRCImageButton::imageOfType(int type) const
{
    if (type < 0 || type >= kImageCount)
        return nullptr;
    return m_image[std::size_t(type)].get();
}

void KRCImageButton::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    setNeedsDisplay(true);
}

void KRCImageButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    setNeedsDisplay(true);
    if (m_buttonType == kMomentaryChange)
        sendOwnAction();
}

Object* KRCImageButton::target() const
{
    return m_target.lock().get();
}

void KRCImageButton::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

void KRCImageButton::sendOwnAction()
{
    Ref<Object> target = m_target.lock();
    if (!target || m_action.isNull())
        return;
    Ref<KRCImageButton> keep = Ref<KRCImageButton>::retain(this);
    if (Application* application = Application::shared())
        application->sendAction(m_action, target.get(), this);
}

int KRCImageButton::imageTypeToDraw() const
{
    const Window* window = this->window();
    const bool inactiveWindow = window && !window->isKeyWindow() && !window->isMainWindow();
    if (inactiveWindow && m_image[6] && m_image[7])
        return isEnabled() ? 6 : 7;
    int type = !isEnabled() ? 0 : (m_pressed ? 2 : 1);
    if (m_buttonType == kToggle && m_state == 1)
        type += 3;
    return type;
}

void KRCImageButton::drawRect(const Rect& dirtyRect)
{
    Image* image = m_image[std::size_t(imageTypeToDraw())].get();
    if (!image)
        return;
    // A composited picture stands upright on its lower-left corner: in a flipped view that is
    // its height down from the origin.
    const Point at{0, isFlipped() ? image->size().height : 0};
    compositeImageToPoint(*image, at, {}, CompositingOperation::SourceOver, 1);
}

void KRCImageButton::mouseDown(Event* event)
{
    if (!event || !isEnabled())
        return;
    Ref<KRCImageButton> keep = Ref<KRCImageButton>::retain(this);
    Application* application = Application::shared();
    setPressed(mouseInRect(convertPointFromView(event->locationInWindow(), nullptr), bounds()));
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next)
            return;
        const bool inside = mouseInRect(convertPointFromView(next->locationInWindow(), nullptr), bounds());
        if (next->type() == EventType::LeftMouseDragged) {
            setPressed(inside);
            continue;
        }
        if (!inside)
            return;
        setPressed(false);
        if (m_buttonType == kToggle)
            setState(m_state == 0 ? 1 : 0);
        sendOwnAction();
        return;
    }
}

Ref<Object> KRCImageButton::accessibilityHitTest(Point point)
{
    return Ref<Object>::retain(this);
}

Ref<Object> KRCImageButton::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Button);
    return Control::accessibilityAttributeValue(attribute);
}

QStringList KRCImageButton::accessibilityActionNames()
{
    QStringList names = Control::accessibilityActionNames();
    if (!names.contains(AccessibilityAction::Press))
        names.append(AccessibilityAction::Press);
    return names;
}

QString KRCImageButton::accessibilityActionDescription(const QString& action)
{
    return ::accessibilityActionDescription(action);
}

void KRCImageButton::accessibilityPerformAction(const QString& action)
{
    if (action != AccessibilityAction::Press) {
        Control::accessibilityPerformAction(action);
        return;
    }
    Ref<KRCImageButton> keep = Ref<KRCImageButton>::retain(this);
    if (m_buttonType == kMomentaryChange) {
        // Let go again as well, so that an assistive press does not leave the button held down.
        setPressed(true);
        setPressed(false);
        return;
    }
    sendOwnAction();
}
