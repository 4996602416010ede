#include "AccessibilityBridge.h"

#include "Accessibility.h"
#include "Application.h"
#include "Responder.h"
#include "Screen.h"
#include "View.h"
#include "Window.h"

#include "Array.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "Value.h"
#include "WeakRef.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

// The property of a view's or window's widget that points back at its responder; the responder
// outlives its widget, which it deletes.
const char* const accessibilityBridgeResponderProperty = "tolvaneAccessibilityResponder";

bool accessibilityBridgeInstalled = false;

Ref<Object> accessibilityBridgeAttribute(Object* element, const QString& attribute)
{
    Accessibility* side = accessibilityOf(element);
    if (!side)
        return nullptr;
    if (Object* override = side->accessibilityOverrideValue(attribute))
        return Ref<Object>::retain(override);
    return side->accessibilityAttributeValue(attribute);
}

QString accessibilityBridgeText(Object* element, const QString& attribute)
{
    Ref<Object> value = accessibilityBridgeAttribute(element, attribute);
    if (const auto* text = objectCast<String>(value.get()))
        return text->string();
    if (const auto* number = objectCast<Number>(value.get()))
        return number->stringValue();
    return QString();
}

Ref<Array> accessibilityBridgeChildren(Object* element)
{
    Ref<Array> children = objectCast<Array>(accessibilityBridgeAttribute(element, AccessibilityAttribute::Children));
    return children ? children : Array::make();
}

// Qt's screens run y down from the main screen's top, ours y up from its bottom.
float accessibilityBridgeMainScreenTop()
{
    Screen* main = Screen::mainScreen();
    return main ? main->frame().maxY() : 0;
}

struct AccessibilityBridgeRoleEntry {
    const QString& role;
    QAccessible::Role qtRole;
};

QAccessible::Role accessibilityBridgeQtRole(const QString& role)
{
    static const AccessibilityBridgeRoleEntry table[] = {
        {AccessibilityRole::Application, QAccessible::Application},
        {AccessibilityRole::Window, QAccessible::Window},
        {AccessibilityRole::Sheet, QAccessible::Dialog},
        {AccessibilityRole::Group, QAccessible::Grouping},
        {AccessibilityRole::Button, QAccessible::Button},
        {AccessibilityRole::RadioButton, QAccessible::RadioButton},
        {AccessibilityRole::CheckBox, QAccessible::CheckBox},
        {AccessibilityRole::PopUpButton, QAccessible::ComboBox},
        {AccessibilityRole::MenuButton, QAccessible::ButtonMenu},
        {AccessibilityRole::DisclosureTriangle, QAccessible::ButtonDropDown},
        {AccessibilityRole::Slider, QAccessible::Slider},
        {AccessibilityRole::ValueIndicator, QAccessible::Indicator},
        {AccessibilityRole::Incrementor, QAccessible::SpinBox},
        {AccessibilityRole::Image, QAccessible::Graphic},
        {AccessibilityRole::StaticText, QAccessible::StaticText},
        {AccessibilityRole::TextField, QAccessible::EditableText},
        {AccessibilityRole::ComboBox, QAccessible::ComboBox},
        {AccessibilityRole::ColorWell, QAccessible::ColorChooser},
        {AccessibilityRole::ProgressIndicator, QAccessible::ProgressBar},
        {AccessibilityRole::ScrollArea, QAccessible::Pane},
        {AccessibilityRole::ScrollBar, QAccessible::ScrollBar},
        {AccessibilityRole::Grid, QAccessible::Table},
        {AccessibilityRole::List, QAccessible::List},
        {AccessibilityRole::RadioGroup, QAccessible::Grouping},
        {AccessibilityRole::Menu, QAccessible::PopupMenu},
        {AccessibilityRole::MenuBar, QAccessible::MenuBar},
        {AccessibilityRole::MenuItem, QAccessible::MenuItem},
    };
    for (const AccessibilityBridgeRoleEntry& entry : table) {
        if (entry.role == role)
            return entry.qtRole;
    }
    return QAccessible::NoRole;
}

struct AccessibilityBridgeActionEntry {
    const QString& action;
    const QString& (*qtName)();
};

// Qt's clients know some actions by names of Qt's own; the rest keep the platform's names.
std::span<const AccessibilityBridgeActionEntry> accessibilityBridgeActionTable()
{
    static const AccessibilityBridgeActionEntry table[] = {
        {AccessibilityAction::Press, &QAccessibleActionInterface::pressAction},
        {AccessibilityAction::Increment, &QAccessibleActionInterface::increaseAction},
        {AccessibilityAction::Decrement, &QAccessibleActionInterface::decreaseAction},
        {AccessibilityAction::ShowMenu, &QAccessibleActionInterface::showMenuAction},
    };
    return table;
}

QString accessibilityBridgeQtActionName(const QString& action)
{
    for (const AccessibilityBridgeActionEntry& entry : accessibilityBridgeActionTable()) {
        if (entry.action == action)
            return entry.qtName();
    }
    return action;
}

QString accessibilityBridgePlatformActionName(const QString& qtName)
{
    for (const AccessibilityBridgeActionEntry& entry : accessibilityBridgeActionTable()) {
        if (entry.qtName() == qtName)
            return entry.action;
    }
    return qtName;
}

// An element object without a widget that Qt's clients were shown, kept until the view or window
// it lies in loses its widget or closes.
struct AccessibilityBridgeElementEntry {
    QAccessible::Id id = 0;
    QPointer<QObject> anchorWidget;
    bool inWindow = false;
    WeakRef<Window> anchorWindow; // when inWindow
};

struct AccessibilityBridgeRegistry {
    std::unordered_map<Ref<Object>, AccessibilityBridgeElementEntry, ObjectHash, ObjectEqual> elements;
    // One will-close observation per window that holds element interfaces.
    std::vector<std::pair<WeakRef<Window>, NotificationToken>> windowObservations;
};

// Never destroyed: interfaces and elements must not be let go after Qt's application object
// during the process's static destruction.
AccessibilityBridgeRegistry& accessibilityBridgeRegistry()
{
    static auto* registry = new AccessibilityBridgeRegistry;
    return *registry;
}

class AccessibilityBridgeInterface;
AccessibilityBridgeInterface* accessibilityBridgeCast(const QAccessibleInterface* interface);

/// One element seen by Qt. A responder with a widget is held weakly (it owns the widget, whose
/// destruction ends this interface); the application is looked up as it is asked; any other
/// element is held strongly until the bridge lets it go.
class AccessibilityBridgeInterface final : public QAccessibleInterface,
                                           public QAccessibleValueInterface,
                                           public QAccessibleActionInterface {
public:
    enum class Kind { Responder, Application, Element };

    AccessibilityBridgeInterface(Kind kind, QObject* object, Object* element)
        : m_kind(kind)
        , m_object(object)
        , m_weakElement(kind == Kind::Responder ? element : nullptr)
        , m_element(kind == Kind::Element ? Ref<Object>::retain(element) : nullptr)
    {
    }

    Ref<Object> element() const
    {
        switch (m_kind) {
        case Kind::Application: return Ref<Object>::retain(Application::existing());
        case Kind::Responder: return m_object ? m_weakElement.lock() : nullptr;
        case Kind::Element: return m_element;
        }
        return nullptr;
    }

    bool isValid() const override { return bool(element()); }
    QObject* object() const override { return m_object.data(); }

    QWindow* window() const override
    {
        Ref<Object> self = element();
        Ref<Window> window = objectCast<Window>(accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Window));
        QWidget* widget = window ? window->existingWidget() : nullptr;
        return widget ? widget->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        if (m_kind == Kind::Application)
            return nullptr;
        Ref<Object> self = element();
        Ref<Object> parent = accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Parent);
        return AccessibilityBridge::interfaceForElement(parent.get());
    }

    QAccessibleInterface* child(int index) const override
    {
        Ref<Array> children = accessibilityBridgeChildren(element().get());
        if (index < 0 || std::size_t(index) >= children->count())
            return nullptr;
        return AccessibilityBridge::interfaceForElement(children->objectAtIndex(std::size_t(index)).get());
    }

    int childCount() const override { return int(accessibilityBridgeChildren(element().get())->count()); }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        Ref<Object> wanted = AccessibilityBridge::elementForInterface(child);
        if (!wanted)
            return -1;
        const std::uint32_t index = accessibilityBridgeChildren(element().get())->indexOfObject(wanted.get());
        return index == Range::NotFound ? -1 : int(index);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side)
            return nullptr;
        const Point point = Point::make(float(x), accessibilityBridgeMainScreenTop() - float(y));
        Ref<Object> hit = side->accessibilityHitTest(point);
        // Qt asks for the direct child under the point and walks down itself: climb from the
        // deepest element to the one whose parent is this element.
        for (int depth = 0; hit && depth < 10000; ++depth) {
            if (objectsEqual(hit.get(), self.get()))
                return nullptr;
            Ref<Object> parent = accessibilityBridgeAttribute(hit.get(), AccessibilityAttribute::Parent);
            if (objectsEqual(parent.get(), self.get()))
                return AccessibilityBridge::interfaceForElement(hit.get());
            hit = parent;
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side)
            return nullptr;
        Ref<Object> focused = side->accessibilityFocusedUIElement();
        return AccessibilityBridge::interfaceForElement(focused.get());
    }

    QString text(QAccessible::Text kind) const override
    {
        Ref<Object> self = element();
        switch (kind) {
        case QAccessible::Name: {
            const QString title = accessibilityBridgeText(self.get(), AccessibilityAttribute::Title);
            return title.isEmpty() ? accessibilityBridgeText(self.get(), AccessibilityAttribute::Description) : title;
        }
        case QAccessible::Description:
            return accessibilityBridgeText(self.get(), AccessibilityAttribute::RoleDescription);
        case QAccessible::Help:
            return accessibilityBridgeText(self.get(), AccessibilityAttribute::Help);
        case QAccessible::Value: {
            const QString description = accessibilityBridgeText(self.get(), AccessibilityAttribute::ValueDescription);
            return description.isEmpty() ? accessibilityBridgeText(self.get(), AccessibilityAttribute::Value) : description;
        }
        default:
            return QString();
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        Ref<Object> self = element();
        Ref<Value> position = objectCast<Value>(accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Position));
        Ref<Value> size = objectCast<Value>(accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Size));
        if (!position || !size)
            return QRect();
        const Point origin = position->pointValue();
        const ::Size extent = size->sizeValue();
        const float top = accessibilityBridgeMainScreenTop() - (origin.y + extent.height);
        return QRect(int(std::lround(origin.x)), int(std::lround(top)), int(std::lround(extent.width)),
            int(std::lround(extent.height)));
    }

    QAccessible::Role role() const override
    {
        return accessibilityBridgeQtRole(accessibilityBridgeText(element().get(), AccessibilityAttribute::Role));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side) {
            state.invalid = true;
            return state;
        }
        auto flag = [&](const QString& attribute, bool absent) {
            Ref<Number> number = objectCast<Number>(accessibilityBridgeAttribute(self.get(), attribute));
            return number ? number->boolValue() : absent;
        };
        state.disabled = !flag(AccessibilityAttribute::Enabled, true);
        state.focusable = side->accessibilityIsAttributeSettable(AccessibilityAttribute::Focused);
        state.focused = flag(AccessibilityAttribute::Focused, false);
        if (auto* view = objectCast<View>(self.get()))
            state.invisible = view->isHiddenOrHasHiddenAncestor();
        if (auto* window = objectCast<Window>(self.get())) {
            state.invisible = !window->isVisible();
            state.active = window->isKeyWindow();
        }
        const QString role = accessibilityBridgeText(self.get(), AccessibilityAttribute::Role);
        if (role == AccessibilityRole::CheckBox || role == AccessibilityRole::RadioButton) {
            state.checkable = true;
            Ref<Number> value = objectCast<Number>(accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Value));
            state.checked = value && value->doubleValue() != 0;
        }
        Ref<Object> parent = accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Parent);
        if (Accessibility* parentSide = accessibilityOf(parent.get())) {
            state.selectable = parentSide->accessibilityIsAttributeSettable(AccessibilityAttribute::SelectedChildren);
            auto selected = objectCast<Array>(accessibilityBridgeAttribute(parent.get(), AccessibilityAttribute::SelectedChildren));
            state.selected = selected && selected->containsObject(self.get());
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && hasNumericValue())
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // The value.

    QVariant currentValue() const override { return numberAttribute(AccessibilityAttribute::Value); }

    void setCurrentValue(const QVariant& value) override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side || !side->accessibilityIsAttributeSettable(AccessibilityAttribute::Value))
            return;
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (isNumber)
            side->accessibilitySetValue(Number::fromDouble(number).get(), AccessibilityAttribute::Value);
    }

    QVariant maximumValue() const override { return numberAttribute(AccessibilityAttribute::MaxValue); }
    QVariant minimumValue() const override { return numberAttribute(AccessibilityAttribute::MinValue); }
    QVariant minimumStepSize() const override { return QVariant(); }

    // The actions.

    QStringList actionNames() const override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        QStringList names;
        if (side) {
            for (const QString& action : side->accessibilityActionNames())
                names.append(accessibilityBridgeQtActionName(action));
        }
        return names;
    }

    QString localizedActionDescription(const QString& actionName) const override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        return side ? side->accessibilityActionDescription(accessibilityBridgePlatformActionName(actionName)) : QString();
    }

    void doAction(const QString& actionName) override
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side)
            return;
        const QString action = accessibilityBridgePlatformActionName(actionName);
        if (side->accessibilityActionNames().contains(action))
            side->accessibilityPerformAction(action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QVariant numberAttribute(const QString& attribute) const
    {
        Ref<Number> number = objectCast<Number>(accessibilityBridgeAttribute(element().get(), attribute));
        return number ? QVariant(number->doubleValue()) : QVariant();
    }

    bool hasNumericValue() const
    {
        Ref<Object> self = element();
        Accessibility* side = accessibilityOf(self.get());
        if (!side || !objectCast<Number>(accessibilityBridgeAttribute(self.get(), AccessibilityAttribute::Value).get()))
            return false;
        const QStringList names = side->accessibilityAttributeNames();
        return names.contains(AccessibilityAttribute::MinValue) || names.contains(AccessibilityAttribute::MaxValue);
    }

    Kind m_kind;
    QPointer<QObject> m_object;
    WeakRef<Object> m_weakElement;
    Ref<Object> m_element;
};

AccessibilityBridgeInterface* accessibilityBridgeCast(const QAccessibleInterface* interface)
{
    return dynamic_cast<AccessibilityBridgeInterface*>(const_cast<QAccessibleInterface*>(interface));
}

QAccessibleInterface* accessibilityBridgeFactory(const QString&, QObject* object)
{
    if (!object)
        return nullptr;
    if (object == QCoreApplication::instance()) {
        if (!Application::existing())
            return nullptr;
        return new AccessibilityBridgeInterface(AccessibilityBridgeInterface::Kind::Application, object, nullptr);
    }
    const QVariant responder = object->property(accessibilityBridgeResponderProperty);
    if (!responder.isValid())
        return nullptr;
    return new AccessibilityBridgeInterface(AccessibilityBridgeInterface::Kind::Responder, object,
        static_cast<Responder*>(responder.value<void*>()));
}

// Lets go of the element interfaces that `drop` picks. The elements are released only after they
// left the registry, since releasing one may end a view whose widget's end comes back here.
template <class Predicate>
void accessibilityBridgeDropElements(Predicate drop)
{
    AccessibilityBridgeRegistry& registry = accessibilityBridgeRegistry();
    std::vector<Ref<Object>> released;
    for (auto entry = registry.elements.begin(); entry != registry.elements.end();) {
        if (!drop(entry->second)) {
            ++entry;
            continue;
        }
        QAccessible::deleteAccessibleInterface(entry->second.id);
        released.push_back(entry->first);
        entry = registry.elements.erase(entry);
    }
    released.clear();
}

void accessibilityBridgeWatchWindow(Window* window)
{
    AccessibilityBridgeRegistry& registry = accessibilityBridgeRegistry();
    std::erase_if(registry.windowObservations, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& entry : registry.windowObservations) {
        if (entry.first.lock().get() == window)
            return;
    }
    WeakRef<Window> weak(window);
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::WillClose, window, [weak](Notification&) {
            // A window that went without closing may have left its address to this one.
            Ref<Window> closing = weak.lock();
            if (!closing)
                return;
            accessibilityBridgeDropElements([&](const AccessibilityBridgeElementEntry& entry) {
                return entry.inWindow && (entry.anchorWindow.expired() || entry.anchorWindow.lock() == closing);
            });
        });
    registry.windowObservations.emplace_back(WeakRef<Window>(window), std::move(token));
}

// The nearest view or window at or above the element, whose widget's life bounds the element's
// interface.
Responder* accessibilityBridgeAnchor(Object* element)
{
    Ref<Object> current = Ref<Object>::retain(element);
    for (int depth = 0; current && depth < 10000; ++depth) {
        if (auto* view = objectCast<View>(current.get()))
            return view;
        if (auto* window = objectCast<Window>(current.get()))
            return window;
        Accessibility* side = accessibilityOf(current.get());
        if (!side)
            return nullptr;
        current = side->accessibilityAttributeValue(AccessibilityAttribute::Parent);
    }
    return nullptr;
}

QAccessibleInterface* accessibilityBridgeElementInterface(Object* element)
{
    AccessibilityBridgeRegistry& registry = accessibilityBridgeRegistry();
    const Ref<Object> key = Ref<Object>::retain(element);
    auto found = registry.elements.find(key);
    if (found != registry.elements.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second.id))
            return known;
        registry.elements.erase(found);
    }
    AccessibilityBridgeElementEntry entry;
    auto* interface = new AccessibilityBridgeInterface(AccessibilityBridgeInterface::Kind::Element, nullptr, element);
    entry.id = QAccessible::registerAccessibleInterface(interface);
    Responder* anchor = accessibilityBridgeAnchor(element);
    Window* window = nullptr;
    QWidget* widget = nullptr;
    if (auto* view = objectCast<View>(anchor)) {
        window = view->window();
        widget = view->widget();
    } else if (auto* anchorWindow = objectCast<Window>(anchor)) {
        window = anchorWindow;
        widget = anchorWindow->widget();
    }
    entry.anchorWidget = widget;
    entry.inWindow = window != nullptr;
    entry.anchorWindow = WeakRef<Window>(window);
    if (widget) {
        QObject::connect(widget, &QObject::destroyed, [id = entry.id] {
            accessibilityBridgeDropElements([id](const AccessibilityBridgeElementEntry& held) { return held.id == id; });
        });
    }
    if (window)
        accessibilityBridgeWatchWindow(window);
    registry.elements.emplace(key, std::move(entry));
    return interface;
}

} // namespace

namespace AccessibilityBridge {

void install()
{
    if (accessibilityBridgeInstalled)
        return;
    accessibilityBridgeInstalled = true;
    QAccessible::installFactory(&accessibilityBridgeFactory);
}

void widgetMade(Responder* responder, QWidget* widget)
{
    if (!widget)
        return;
    install();
    widget->setProperty(accessibilityBridgeResponderProperty, QVariant::fromValue(static_cast<void*>(responder)));
}

QAccessibleInterface* interfaceForElement(Object* element)
{
    if (!element || !accessibilityOf(element))
        return nullptr;
    install();
    if (element == Application::existing()) {
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        // Asked before our application existed, Qt keeps its own interface for the Qt
        // application; ours replaces it.
        if (application && !accessibilityBridgeCast(application)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
            application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        }
        return application;
    }
    if (auto* view = objectCast<View>(element))
        return QAccessible::queryAccessibleInterface(view->widget());
    if (auto* window = objectCast<Window>(element))
        return QAccessible::queryAccessibleInterface(window->widget());
    return accessibilityBridgeElementInterface(element);
}

Ref<Object> elementForInterface(const QAccessibleInterface* interface)
{
    AccessibilityBridgeInterface* ours = accessibilityBridgeCast(interface);
    return ours ? ours->element() : nullptr;
}

std::unique_ptr<QAccessibleEvent> eventForNotification(Object* element, const QString& notification)
{
    QAccessibleInterface* interface = interfaceForElement(element);
    if (!interface)
        return nullptr;
    if (notification == AccessibilityNotification::ValueChanged) {
        Ref<Number> value = objectCast<Number>(accessibilityBridgeAttribute(element, AccessibilityAttribute::Value));
        return std::make_unique<QAccessibleValueChangeEvent>(interface, value ? QVariant(value->doubleValue()) : QVariant());
    }
    struct Mapping {
        const QString& notification;
        QAccessible::Event event;
    };
    static const Mapping table[] = {
        {AccessibilityNotification::SelectedChildrenChanged, QAccessible::SelectionWithin},
        {AccessibilityNotification::SelectedChildrenMoved, QAccessible::LocationChanged},
        {AccessibilityNotification::FocusedUIElementChanged, QAccessible::Focus},
        {AccessibilityNotification::FocusedWindowChanged, QAccessible::Focus},
        {AccessibilityNotification::MainWindowChanged, QAccessible::ForegroundChanged},
        {AccessibilityNotification::TitleChanged, QAccessible::NameChanged},
        {AccessibilityNotification::Created, QAccessible::ObjectCreated},
        {AccessibilityNotification::UIElementDestroyed, QAccessible::ObjectDestroyed},
        {AccessibilityNotification::Moved, QAccessible::LocationChanged},
        {AccessibilityNotification::Resized, QAccessible::LocationChanged},
    };
    for (const Mapping& mapping : table) {
        if (mapping.notification == notification)
            return std::make_unique<QAccessibleEvent>(interface, mapping.event);
    }
    return nullptr;
}

void postNotification(Object* element, const QString& notification)
{
    // Without a listening client Qt drops every event; asking for interfaces would only make
    // widgets and registrations nobody reads.
    if (!QAccessible::isActive())
        return;
    if (std::unique_ptr<QAccessibleEvent> event = eventForNotification(element, notification))
        QAccessible::updateAccessibility(event.get());
}

std::size_t elementInterfaceCount()
{
    return accessibilityBridgeRegistry().elements.size();
}

} // namespace AccessibilityBridge
