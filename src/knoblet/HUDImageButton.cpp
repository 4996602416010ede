#include "HUDImageButton.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "RunLoop.h"
#include "Window.h"

#include <QDeadlineTimer>

TV_DEFINE_CLASS(HUDImageButton, View)

namespace {

std::function<double()>& hudImageButtonClock()
{
    static std::function<double()> clock;
    return clock;
}

double hudImageButtonNow()
{
    const std::function<double()>& clock = hudImageButtonClock();
    return clock ? clock() : Event::currentTimestamp();
}

} // namespace

HUDImageButton::HUDImageButton(const Rect& frame)
    : View(frame)
{
}

Ref<HUDImageButton> HUDImageButton::create(const Rect& frame)
{
    return Ref<HUDImageButton>::adopt(new HUDImageButton(frame));
}

void HUDImageButton::setClockForTesting(std::function<double()> clock)
{
    hudImageButtonClock() = std::move(clock);
}

// The registry keeps named images for the process, so plain pointers stay valid.
void HUDImageButton::setNormalImage(const QString& name)
{
    m_normalImage = Image::named(name).get();
}

void HUDImageButton::setPressedImage(const QString& name)
{
    m_pressedImage = Image::named(name).get();
}

void HUDImageButton::setDisabledImage(const QString& name)
{
    m_disabledImage = Image::named(name).get();
}

void HUDImageButton::setEnabled(bool enabled)
{
    m_disabled = !enabled;
    setNeedsDisplay(true);
}

Object* HUDImageButton::target() const
{
    return m_target.lock().get();
}

void HUDImageButton::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

void HUDImageButton::notify()
{
    const double now = hudImageButtonNow();
    if (now - m_lastNotify <= kMinNotifyTime)
        return;
    Ref<Object> target = m_target.lock();
    if (target && !m_action.isNull())
        Application::shared()->sendAction(m_action, target.get(), this);
    m_lastNotify = now;
}

void HUDImageButton::drawRect(const Rect& dirtyRect)
{
    Image* image = m_disabled ? m_disabledImage : (m_pressed ? m_pressedImage : m_normalImage);
    if (!image)
        return;
    compositeImageToPoint(*image, dirtyRect.origin, {}, CompositingOperation::SourceOver, 1);
}

void HUDImageButton::mouseDown(Event* event)
{
    if (m_disabled)
        return;
    Ref<HUDImageButton> keep = Ref<HUDImageButton>::retain(this);
    Application* application = Application::shared();
    Point pointer = convertPointFromView(event->locationInWindow(), nullptr);
    m_pressed = pointInRect(pointer, bounds());
    display();
    m_lastNotify = 0;
    if (m_pressed)
        notify();
    application->startPeriodicEvents(0.5, 0.1);
    const std::uint32_t mask = EventMask::LeftMouseUp | EventMask::LeftMouseDragged | EventMask::Periodic;
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(mask, QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next)
            break;
        if (next->type() != EventType::Periodic)
            pointer = convertPointFromView(next->locationInWindow(), nullptr);
        const bool inside = pointInRect(pointer, bounds());
        if (inside != m_pressed) {
            m_pressed = inside;
            display();
        }
        if (next->type() == EventType::Periodic && m_pressed)
            notify();
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    application->stopPeriodicEvents();
    m_pressed = false;
    display();
}
