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

Ref<Event> Event::make(EventType type, Point location, unsigned modifierFlags, double timestamp, int windowNumber)
{
    Fields fields;
    fields.type = type;
    fields.location = location;
    fields.modifierFlags = modifierFlags;
    fields.timestamp = timestamp;
    fields.windowNumber = windowNumber;
    return Ref<Event>::adopt(new Event(std::move(fields)));
}

Ref<Event> Event::makeMouseEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, int eventNumber, int clickCount, float pressure)
{
    Ref<Event> event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->m.eventNumber = eventNumber;
    event->m.clickCount = clickCount;
    event->m.pressure = pressure >= 0 ? pressure : (eventTypeIsPress(type) ? 1.0f : 0.0f);
    return event;
}

Ref<Event> Event::makeKeyEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, const QString& characters, const QString& charactersIgnoringModifiers, bool isARepeat,
    unsigned short keyCode)
{
    Ref<Event> event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->m.characters = characters;
    event->m.charactersIgnoringModifiers = charactersIgnoringModifiers;
    event->m.isARepeat = isARepeat;
    event->m.keyCode = keyCode;
    return event;
}

Ref<Event> Event::makeEnterExitEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, int eventNumber, int trackingNumber, Object* userData)
{
    Ref<Event> event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->m.eventNumber = eventNumber;
    event->m.trackingNumber = trackingNumber;
    event->m.userData = userData;
    return event;
}

Ref<Event> Event::makeOtherEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
    int windowNumber, short subtype, long data1, long data2)
{
    Ref<Event> event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->m.subtype = subtype;
    event->m.data1 = data1;
    event->m.data2 = data2;
    return event;
}

Ref<Event> Event::makeScrollWheelEvent(Point location, unsigned modifierFlags, double timestamp, int windowNumber,
    float deltaX, float deltaY, float deltaZ)
{
    Ref<Event> event = make(EventType::ScrollWheel, location, modifierFlags, timestamp, windowNumber);
    event->m.deltaX = deltaX;
    event->m.deltaY = deltaY;
    event->m.deltaZ = deltaZ;
    return event;
}

double Event::currentTimestamp()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Window* Event::window() const
{
    return m.windowNumber ? Application::shared()->windowWithWindowNumber(m.windowNumber) : nullptr;
}

bool Event::isMouseEvent() const noexcept
{
    return eventTypeIsMouse(m.type);
}

bool Event::isKeyEvent() const noexcept
{
    return m.type == EventType::KeyDown || m.type == EventType::KeyUp || m.type == EventType::FlagsChanged;
}

Ref<Event> Event::withWindow(int windowNumber, Point location) const
{
    Ref<Event> event = Ref<Event>::adopt(new Event(m));
    event->m.windowNumber = windowNumber;
    event->m.location = location;
    return event;
}

Ref<Event> Event::withDelta(float deltaX, float deltaY) const
{
    Ref<Event> event = Ref<Event>::adopt(new Event(m));
    event->m.deltaX = deltaX;
    event->m.deltaY = deltaY;
    return event;
}

QString Event::description() const
{
    return formatted("Event: type=%d loc=(%g,%g) time=%.1f flags=0x%x win=%d", static_cast<int>(m.type),
        double(m.location.x), double(m.location.y), m.timestamp, m.modifierFlags, m.windowNumber);
}
