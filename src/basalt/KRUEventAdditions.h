#pragma once

// Additions to the toolkit's event: the zoom shortcuts Command-plus and Command-minus on
// keyboards where "+" and "-" share a key with "=" and "_", copies of events with other
// characters or another location, and a mouse location that is safe to ask of any event.

#include "Geometry.h"
#include "Ref.h"

#include <QString>

#include <cstdint>

class Event;
class Window;

/// The character this key event's physical key gives with the modifiers (the bits of
/// `KeyModifier`), translated on the current keyboard layout without touching a pending dead
/// key; 0 when the event has no key or the key gives no single UTF-16 unit.
char16_t characterCodeWithCarbonModifiers(const Event& event, std::uint32_t modifiers);
/// Command alone (Caps Lock aside), "=" ignoring modifiers, and the same key gives "+" with Shift.
bool isCommandEqualBelowPlusKeyDown(const Event& event);
/// Command and Shift alone (Caps Lock aside), "_" ignoring modifiers, and the key alone gives "-".
bool isCommandUnderscoreAboveMinusKeyDown(const Event& event);
/// A key event with every value of `event` but both character strings, which become `characters`.
Ref<Event> eventByChangingKeyEvent(const Event& event, const QString& characters);
/// A mouse event with every value of `event` but the location.
Ref<Event> eventByRepositioningMouseEvent(const Event& event, Point location);
/// The event's own location when it is a mouse event of that window; otherwise where the mouse
/// is in the window now. A null window is a programming error and gives the zero point.
Point locationInWindow(const Event& event, const Window* window);
