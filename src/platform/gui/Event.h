#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class Window;

/// The kinds of input event, with the numbers the system has always given them: event masks are
/// `1 << type`, and code stores and compares these numbers.
enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    AppKitDefined = 13,
    SystemDefined = 14,
    ApplicationDefined = 15,
    Periodic = 16,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

/// Masks of event kinds, for the application's event queue.
namespace EventMask {
constexpr std::uint32_t of(EventType type) noexcept { return 1u << static_cast<int>(type); }
constexpr std::uint32_t LeftMouseDown = of(EventType::LeftMouseDown);
constexpr std::uint32_t LeftMouseUp = of(EventType::LeftMouseUp);
constexpr std::uint32_t RightMouseDown = of(EventType::RightMouseDown);
constexpr std::uint32_t RightMouseUp = of(EventType::RightMouseUp);
constexpr std::uint32_t MouseMoved = of(EventType::MouseMoved);
constexpr std::uint32_t LeftMouseDragged = of(EventType::LeftMouseDragged);
constexpr std::uint32_t RightMouseDragged = of(EventType::RightMouseDragged);
constexpr std::uint32_t MouseEntered = of(EventType::MouseEntered);
constexpr std::uint32_t MouseExited = of(EventType::MouseExited);
constexpr std::uint32_t KeyDown = of(EventType::KeyDown);
constexpr std::uint32_t KeyUp = of(EventType::KeyUp);
constexpr std::uint32_t FlagsChanged = of(EventType::FlagsChanged);
constexpr std::uint32_t AppKitDefined = of(EventType::AppKitDefined);
constexpr std::uint32_t SystemDefined = of(EventType::SystemDefined);
constexpr std::uint32_t ApplicationDefined = of(EventType::ApplicationDefined);
constexpr std::uint32_t Periodic = of(EventType::Periodic);
constexpr std::uint32_t CursorUpdate = of(EventType::CursorUpdate);
constexpr std::uint32_t ScrollWheel = of(EventType::ScrollWheel);
constexpr std::uint32_t OtherMouseDown = of(EventType::OtherMouseDown);
constexpr std::uint32_t OtherMouseUp = of(EventType::OtherMouseUp);
constexpr std::uint32_t OtherMouseDragged = of(EventType::OtherMouseDragged);
constexpr std::uint32_t Any = 0xFFFFFFFFu;
} // namespace EventMask

/// Modifier flags of an event, in the bits the system has always used (option is bit 19).
namespace ModifierFlag {
constexpr unsigned AlphaShift = 1u << 16; // caps lock
constexpr unsigned Shift = 1u << 17;
constexpr unsigned Control = 1u << 18;
constexpr unsigned Option = 1u << 19;
constexpr unsigned Command = 1u << 20;
constexpr unsigned NumericPad = 1u << 21;
constexpr unsigned Help = 1u << 22;
constexpr unsigned Function = 1u << 23;
/// The bits above that mean the same on every keyboard.
constexpr unsigned DeviceIndependentMask = 0xFFFF0000u;
} // namespace ModifierFlag

/// The characters that keys without a printable character (arrows, function keys) give, from
/// the Unicode private-use area, as key events carry them.
namespace FunctionKey {
constexpr char16_t UpArrow = 0xF700;
constexpr char16_t DownArrow = 0xF701;
constexpr char16_t LeftArrow = 0xF702;
constexpr char16_t RightArrow = 0xF703;
constexpr char16_t F1 = 0xF704; // F2 … F35 follow
constexpr char16_t Insert = 0xF727;
constexpr char16_t Delete = 0xF728; // forward delete
constexpr char16_t Home = 0xF729;
constexpr char16_t Begin = 0xF72A;
constexpr char16_t End = 0xF72B;
constexpr char16_t PageUp = 0xF72C;
constexpr char16_t PageDown = 0xF72D;
constexpr char16_t Help = 0xF746;
} // namespace FunctionKey

/// One input event: what happened (its type), where (the location in its window's base
/// coordinates, y up from the content area's lower-left corner), when (seconds since the system
/// started, the steady clock the run loop's timers use), in which window (its number, 0 for
/// none) and with which modifier keys held. The other fields belong to some kinds only and are
/// 0 or empty for the rest.
///
/// Events are immutable values with identity; tests and the application's Qt input filter make
/// them with the `make…` functions, as the toolkit's event constructors do.
class Event : public Object {
    TV_OBJECT(Event)
public:
    /// A mouse-button, mouse-moved or dragged event. `pressure` is 1 for a pressed button, 0
    /// otherwise, unless given.
    static Ref<Event> makeMouseEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
        int windowNumber, int eventNumber, int clickCount, float pressure = -1);
    /// A key-down, key-up or flags-changed event.
    static Ref<Event> makeKeyEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
        int windowNumber, const QString& characters, const QString& charactersIgnoringModifiers, bool isARepeat,
        unsigned short keyCode);
    /// A mouse-entered, mouse-exited or cursor-update event of a tracking rectangle. The user data
    /// is the owner's; it is not retained.
    static Ref<Event> makeEnterExitEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
        int windowNumber, int eventNumber, int trackingNumber, Object* userData);
    /// An application-defined, system-defined, toolkit-defined or periodic event.
    static Ref<Event> makeOtherEvent(EventType type, Point location, unsigned modifierFlags, double timestamp,
        int windowNumber, short subtype, long data1, long data2);
    /// A scroll-wheel event; `deltaY` is positive when the content is to move down (the wheel
    /// turned away from the user).
    static Ref<Event> makeScrollWheelEvent(Point location, unsigned modifierFlags, double timestamp, int windowNumber,
        float deltaX, float deltaY, float deltaZ = 0);

    /// Seconds since the system started, on the clock of the run loop's timers.
    static double currentTimestamp();

    EventType type() const noexcept { return m.type; }
    Point locationInWindow() const noexcept { return m.location; }
    unsigned modifierFlags() const noexcept { return m.modifierFlags; }
    double timestamp() const noexcept { return m.timestamp; }
    int windowNumber() const noexcept { return m.windowNumber; }
    /// The application's window of that number, or null.
    Window* window() const;

    int eventNumber() const noexcept { return m.eventNumber; }
    int clickCount() const noexcept { return m.clickCount; }
    float pressure() const noexcept { return m.pressure; }
    /// Mouse movement since the previous mouse event (dragged, moved), or the wheel's turn.
    float deltaX() const noexcept { return m.deltaX; }
    float deltaY() const noexcept { return m.deltaY; }
    float deltaZ() const noexcept { return m.deltaZ; }

    QString characters() const { return m.characters; }
    QString charactersIgnoringModifiers() const { return m.charactersIgnoringModifiers; }
    bool isARepeat() const noexcept { return m.isARepeat; }
    unsigned short keyCode() const noexcept { return m.keyCode; }

    int trackingNumber() const noexcept { return m.trackingNumber; }
    Object* userData() const noexcept { return m.userData; }

    short subtype() const noexcept { return m.subtype; }
    long data1() const noexcept { return m.data1; }
    long data2() const noexcept { return m.data2; }

    bool isMouseEvent() const noexcept;
    bool isKeyEvent() const noexcept;
    bool matchesMask(std::uint32_t mask) const noexcept { return (mask & EventMask::of(m.type)) != 0; }

    /// The same event placed in another window, at a location in that window (the toolkit does
    /// this when it forwards an event to a child or sheet).
    Ref<Event> withWindow(int windowNumber, Point location) const;
    /// The same mouse event with the movement since the previous one.
    Ref<Event> withDelta(float deltaX, float deltaY) const;

    QString description() const override;

protected:
    ~Event() override = default;

private:
    struct Fields {
        EventType type = EventType::ApplicationDefined;
        Point location;
        unsigned modifierFlags = 0;
        double timestamp = 0;
        int windowNumber = 0;
        int eventNumber = 0;
        int clickCount = 0;
        float pressure = 0;
        float deltaX = 0;
        float deltaY = 0;
        float deltaZ = 0;
        QString characters;
        QString charactersIgnoringModifiers;
        bool isARepeat = false;
        unsigned short keyCode = 0;
        int trackingNumber = 0;
        Object* userData = nullptr;
        short subtype = 0;
        long data1 = 0;
        long data2 = 0;
    };

    explicit Event(Fields fields) : m(std::move(fields)) {}
    static Ref<Event> make(EventType type, Point location, unsigned modifierFlags, double timestamp, int windowNumber);

    Fields m;
};
