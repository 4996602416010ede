#pragma once

#include "Object.h"

#include <QString>

#include <memory>

class QAccessibleEvent;
class QAccessibleInterface;
class QWidget;
class Responder;

/// Shows the platform's accessibility elements (`Accessibility`) to Qt's accessibility clients,
/// so that what asks through `QAccessible` (a screen-reader bridge, a test) sees the elements'
/// tree, roles, values and actions.
///
/// Qt asks for the interface of a widget through a factory installed once: the widget of a view
/// or window answers an interface over that responder, `qApp` one over the `Application`. An
/// element object without a widget (a cell's part, a slider's thumb) gets an interface of its own,
/// registered with Qt and kept for as long as the element is found again: elements equal by
/// `isEqual` share it. Such an interface lets its element go when the nearest view or window
/// above it loses its widget, or when that window closes.
///
/// The tree is the elements' own: an interface's parent and children are the parent and
/// (unignored) children attributes, so ignored views never appear in it. Qt's screen coordinates
/// run y down from the main screen's top; the bridge turns them y up as the elements' are.
///
/// What Qt sees of an element:
/// - role: the role attribute, turned into the nearest Qt role;
/// - name: the title, else the description; description: the role description; help: the help;
///   value: the value description, else the value as text;
/// - rectangle: the position (lower-left corner) and size;
/// - state: disabled (enabled is false), focusable (focused is settable), focused, invisible (a
///   hidden view, a window off screen), checked (a check box or radio button whose value is not
///   0), selectable and selected (through the parent's selected children), active (the key
///   window);
/// - value interface, when the value is a number and there is a minimum or maximum value: the
///   value, its limits, and setting it when it is settable;
/// - action interface: the element's actions, press, increment, decrement and show-menu under
///   Qt's names for them and any other under the platform's name; descriptions from the element.
///
/// Main thread only.
namespace AccessibilityBridge {

/// Installs the interface factory; harmless to call again.
void install();
/// Tells the bridge that the responder's widget was made, so that Qt's clients asking for the
/// widget's interface reach the responder; installs the factory.
void widgetMade(Responder* responder, QWidget* widget);
/// The interface Qt's clients see for the element: its widget's for a view or window (the
/// widget is made when there is none yet), the application's for the application, one of its
/// own for any other element. Null for null and for objects that are not elements.
QAccessibleInterface* interfaceForElement(Object* element);
/// The element behind one of the bridge's interfaces; null for any other interface.
Ref<Object> elementForInterface(const QAccessibleInterface* interface);

/// The Qt event that a notification posted at the element becomes; null for a notification
/// that Qt has no event for. Selected children changing is a selection-within event, a value
/// change a value-change event with the new value, a focus change a focus event.
std::unique_ptr<QAccessibleEvent> eventForNotification(Object* element, const QString& notification);
/// Hands the notification to Qt's clients when Qt's accessibility is active (a client is
/// listening); otherwise nothing is made or asked.
void postNotification(Object* element, const QString& notification);

/// The interfaces the bridge holds for element objects without a widget (for tests).
std::size_t elementInterfaceCount();

} // namespace AccessibilityBridge
