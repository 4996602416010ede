#include "Event.h"

#include "Application.h"

#include "Format.h"

#include <chrono>

TV_DEFINE_CLASS(Event, Object)

namespace {

bool eventTypeIsMouse(EventType type)
{
    switch (type) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::MouseMoved:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged:
        return true;
    default:
        return false;
    }
}

bool eventTypeIsPress(EventType type)
{
    return type == EventType::LeftMouseDown || type == EventType::RightMouseDown || type == EventType::OtherMouseDown
        || type == EventType::LeftMouseDragged || type == EventType::RightMouseDragged
        || type == EventType::OtherMouseDragged;
}

} // namespace

Ref<Event> Event::makeMouseEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, int eventNumber, int clickCount, float pressure)
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = type;
    event->m_location = location;
    event->m_modifierFlags = modifierFlags;
    event->m_timestamp = timestamp;
    event->m_windowNumber = windowNumber;
    event->m_eventNumber = eventNumber;
    event->m_clickCount = clickCount;
    event->m_pressure = pressure >= 0 ? pressure : (eventTypeIsPress(type) ? 1.0f : 0.0f);
    return event;
}

Ref<Event> Event::makeKeyEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, const QString& characters, const QString& charactersIgnoringModifiers, bool isARepeat,
    unsigned short keyCode)
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = type;
    event->m_location = location;
    event->m_modifierFlags = modifierFlags;
    event->m_timestamp = timestamp;
    event->m_windowNumber = windowNumber;
    event->m_characters = characters;
    event->m_charactersIgnoringModifiers = charactersIgnoringModifiers;
    event->m_isARepeat = isARepeat;
    event->m_keyCode = keyCode;
    return event;
}

Ref<Event> Event::makeEnterExitEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, int eventNumber, int trackingNumber, Object* userData)
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = type;
    event->m_location = location;
    event->m_modifierFlags = modifierFlags;
    event->m_timestamp = timestamp;
    event->m_windowNumber = windowNumber;
    event->m_eventNumber = eventNumber;
    event->m_trackingNumber = trackingNumber;
    event->m_userData = userData;
    return event;
}

Ref<Event> Event::makeOtherEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, short subtype, long data1, long data2)
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = type;
    event->m_location = location;
    event->m_modifierFlags = modifierFlags;
    event->m_timestamp = timestamp;
    event->m_windowNumber = windowNumber;
    event->m_subtype = subtype;
    event->m_data1 = data1;
    event->m_data2 = data2;
    return event;
}

Ref<Event> Event::makeScrollWheelEvent(Point location, unsigned modifierFlags, double timestamp, int windowNumber,
    float deltaX, float deltaY, float deltaZ)
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = EventType::ScrollWheel;
    event->m_location = location;
    event->m_modifierFlags = modifierFlags;
    event->m_timestamp = timestamp;
    event->m_windowNumber = windowNumber;
    event->m_deltaX = deltaX;
    event->m_deltaY = deltaY;
    event->m_deltaZ = deltaZ;
    return event;
}

double Event::currentTimestamp()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Window* Event::window() const
{
    return m_windowNumber ? Application::shared()->windowWithWindowNumber(m_windowNumber) : nullptr;
}

bool Event::isMouseEvent() const noexcept
{
    return eventTypeIsMouse(m_type);
}

bool Event::isKeyEvent() const noexcept
{
    return m_type == EventType::KeyDown || m_type == EventType::KeyUp || m_type == EventType::FlagsChanged;
}

Ref<Event> Event::clone() const
{
    Ref<Event> event = Ref<Event>::adopt(new Event);
    event->m_type = m_type;
    event->m_location = m_location;
    event->m_modifierFlags = m_modifierFlags;
    event->m_timestamp = m_timestamp;
    event->m_windowNumber = m_windowNumber;
    event->m_eventNumber = m_eventNumber;
    event->m_clickCount = m_clickCount;
    event->m_pressure = m_pressure;
    event->m_deltaX = m_deltaX;
    event->m_deltaY = m_deltaY;
    event->m_deltaZ = m_deltaZ;
    event->m_characters = m_characters;
    event->m_charactersIgnoringModifiers = m_charactersIgnoringModifiers;
    event->m_isARepeat = m_isARepeat;
    event->m_keyCode = m_keyCode;
    event->m_trackingNumber = m_trackingNumber;
    event->m_userData = m_userData;
    event->m_subtype = m_subtype;
    event->m_data1 = m_data1;
    event->m_data2 = m_data2;
    return event;
}

Ref<Event> Event::withWindow(int windowNumber, Point location) const
{
    Ref<Event> event = clone();
    event->m_windowNumber = windowNumber;
    event->m_location = location;
    return event;
}

Ref<Event> Event::withDelta(float deltaX, float deltaY) const
{
    Ref<Event> event = clone();
    event->m_deltaX = deltaX;
    event->m_deltaY = deltaY;
    return event;
}

QString Event::description() const
{
    return formatted("Event: type=%d loc=(%g,%g) time=%.1f flags=0x%x win=%d", static_cast<int>(m_type),
        double(m_location.x), double(m_location.y), m_timestamp, m_modifierFlags, m_windowNumber);
}
