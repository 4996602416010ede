#include "KRUEventAdditions.h"

#include "Event.h"
#include "KRUAssertionHandler.h"
#include "KeyboardLayout.h"
#include "Window.h"

namespace {

constexpr unsigned eventAdditionsModifierMask = 0x3E0000; // Shift, Control, Option, Command, numeric pad

bool eventAdditionsIsMouseType(EventType type)
{
    const int code = static_cast<int>(type);
    return (code >= 1 && code <= 9) || code == 23 || code == 25 || code == 26;
}

} // namespace

char16_t characterCodeWithCarbonModifiers(const Event& event, std::uint32_t modifiers)
{
    if (!event.isKeyEvent())
        return 0;
    const KeyboardLayout* layout = KeyboardLayout::current();
    if (!layout)
        return 0;
    return layout->characterForKey(event.keyCode(), modifiers);
}

bool isCommandEqualBelowPlusKeyDown(const Event& event)
{
    return (event.modifierFlags() & eventAdditionsModifierMask) == 0x100000
        && event.charactersIgnoringModifiers() == QLatin1String("=")
        && characterCodeWithCarbonModifiers(event, KeyModifier::Shift) == 43;
}

bool isCommandUnderscoreAboveMinusKeyDown(const Event& event)
{
    return (event.modifierFlags() & eventAdditionsModifierMask) == 0x120000
        && event.charactersIgnoringModifiers() == QLatin1String("_")
        && characterCodeWithCarbonModifiers(event, 0) == 45;
}

Ref<Event> eventByChangingKeyEvent(const Event& event, const QString& characters)
{
    return Event::makeKeyEvent(event.type(), event.locationInWindow(), event.modifierFlags(), event.timestamp(),
        event.windowNumber(), characters, characters, event.isARepeat(), event.keyCode());
}

Ref<Event> eventByRepositioningMouseEvent(const Event& event, Point location)
{
    return Event::makeMouseEvent(event.type(), location, event.modifierFlags(), event.timestamp(), event.windowNumber(),
        event.eventNumber(), event.clickCount(), event.pressure());
}

Point locationInWindow(const Event& event, const Window* window)
{
    if (!window) {
        KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("locationInWindow"),
            QStringLiteral("src/basalt/NSEventAdditions"), __LINE__, QStringLiteral("inWindow is nil"));
        return Point::zero();
    }
    if (eventAdditionsIsMouseType(event.type()) && event.window() == window)
        return event.locationInWindow();
    return window->mouseLocationOutsideOfEventStream();
}
