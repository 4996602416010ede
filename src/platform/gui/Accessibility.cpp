#include "Accessibility.h"

#include "AccessibilityBridge.h"
#include "View.h"
#include "Window.h"

#include "Array.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <algorithm>

namespace AccessibilityAttribute {
const QString Role = QStringLiteral("AXRole");
const QString RoleDescription = QStringLiteral("AXRoleDescription");
const QString Subrole = QStringLiteral("AXSubrole");
const QString Help = QStringLiteral("AXHelp");
const QString Title = QStringLiteral("AXTitle");
const QString Description = QStringLiteral("AXDescription");
const QString Value = QStringLiteral("AXValue");
const QString ValueDescription = QStringLiteral("AXValueDescription");
const QString MinValue = QStringLiteral("AXMinValue");
const QString MaxValue = QStringLiteral("AXMaxValue");
const QString Enabled = QStringLiteral("AXEnabled");
const QString Focused = QStringLiteral("AXFocused");
const QString Parent = QStringLiteral("AXParent");
const QString Children = QStringLiteral("AXChildren");
const QString SelectedChildren = QStringLiteral("AXSelectedChildren");
const QString VisibleChildren = QStringLiteral("AXVisibleChildren");
const QString Window = QStringLiteral("AXWindow");
const QString TopLevelUIElement = QStringLiteral("AXTopLevelUIElement");
const QString Position = QStringLiteral("AXPosition");
const QString Size = QStringLiteral("AXSize");
const QString Orientation = QStringLiteral("AXOrientation");
const QString RowCount = QStringLiteral("AXRowCount");
const QString ColumnCount = QStringLiteral("AXColumnCount");
const QString OrderedByRow = QStringLiteral("AXOrderedByRow");
const QString Contents = QStringLiteral("AXContents");
const QString CloseButton = QStringLiteral("AXCloseButton");
const QString Main = QStringLiteral("AXMain");
const QString Minimized = QStringLiteral("AXMinimized");
const QString Windows = QStringLiteral("AXWindows");
const QString MainWindow = QStringLiteral("AXMainWindow");
const QString FocusedWindow = QStringLiteral("AXFocusedWindow");
const QString FocusedUIElement = QStringLiteral("AXFocusedUIElement");
const QString IncrementButton = QStringLiteral("AXIncrementButton");
const QString DecrementButton = QStringLiteral("AXDecrementButton");
const QString HorizontalScrollBar = QStringLiteral("AXHorizontalScrollBar");
const QString VerticalScrollBar = QStringLiteral("AXVerticalScrollBar");
} // namespace AccessibilityAttribute

namespace AccessibilityTextAttribute {
const QString Font = QStringLiteral("AXFontText");
const QString ForegroundColor = QStringLiteral("AXForegroundColorText");
const QString BackgroundColor = QStringLiteral("AXBackgroundColorText");
const QString UnderlineColor = QStringLiteral("AXUnderlineColorText");
const QString StrikethroughColor = QStringLiteral("AXStrikethroughColorText");
const QString Underline = QStringLiteral("AXUnderline");
const QString Superscript = QStringLiteral("AXSuperscript");
const QString Strikethrough = QStringLiteral("AXStrikethrough");
const QString Shadow = QStringLiteral("AXShadow");
const QString Link = QStringLiteral("AXLink");
const QString Attachment = QStringLiteral("AXAttachment");
} // namespace AccessibilityTextAttribute

namespace AccessibilityFontKey {
const QString FontName = QStringLiteral("AXFontName");
const QString FontFamily = QStringLiteral("AXFontFamily");
const QString VisibleName = QStringLiteral("AXVisibleName");
const QString FontSize = QStringLiteral("AXFontSize");
} // namespace AccessibilityFontKey

namespace AccessibilityRole {
const QString Unknown = QStringLiteral("AXUnknown");
const QString Application = QStringLiteral("AXApplication");
const QString Window = QStringLiteral("AXWindow");
const QString Sheet = QStringLiteral("AXSheet");
const QString Group = QStringLiteral("AXGroup");
const QString Button = QStringLiteral("AXButton");
const QString RadioButton = QStringLiteral("AXRadioButton");
const QString CheckBox = QStringLiteral("AXCheckBox");
const QString PopUpButton = QStringLiteral("AXPopUpButton");
const QString MenuButton = QStringLiteral("AXMenuButton");
const QString DisclosureTriangle = QStringLiteral("AXDisclosureTriangle");
const QString Slider = QStringLiteral("AXSlider");
const QString ValueIndicator = QStringLiteral("AXValueIndicator");
const QString Incrementor = QStringLiteral("AXIncrementor");
const QString Image = QStringLiteral("AXImage");
const QString StaticText = QStringLiteral("AXStaticText");
const QString TextField = QStringLiteral("AXTextField");
const QString ComboBox = QStringLiteral("AXComboBox");
const QString ColorWell = QStringLiteral("AXColorWell");
const QString ProgressIndicator = QStringLiteral("AXProgressIndicator");
const QString ScrollArea = QStringLiteral("AXScrollArea");
const QString ScrollBar = QStringLiteral("AXScrollBar");
const QString Grid = QStringLiteral("AXGrid");
const QString List = QStringLiteral("AXList");
const QString RadioGroup = QStringLiteral("AXRadioGroup");
const QString Menu = QStringLiteral("AXMenu");
const QString MenuBar = QStringLiteral("AXMenuBar");
const QString MenuItem = QStringLiteral("AXMenuItem");
} // namespace AccessibilityRole

namespace AccessibilitySubrole {
const QString Unknown = QStringLiteral("AXUnknown");
const QString StandardWindow = QStringLiteral("AXStandardWindow");
const QString FloatingWindow = QStringLiteral("AXFloatingWindow");
const QString Dialog = QStringLiteral("AXDialog");
const QString CloseButton = QStringLiteral("AXCloseButton");
} // namespace AccessibilitySubrole

namespace AccessibilityOrientationValue {
const QString Horizontal = QStringLiteral("AXHorizontalOrientation");
const QString Vertical = QStringLiteral("AXVerticalOrientation");
const QString Unknown = QStringLiteral("AXUnknownOrientation");
} // namespace AccessibilityOrientationValue

namespace AccessibilityAction {
const QString Press = QStringLiteral("AXPress");
const QString Increment = QStringLiteral("AXIncrement");
const QString Decrement = QStringLiteral("AXDecrement");
const QString Confirm = QStringLiteral("AXConfirm");
const QString Cancel = QStringLiteral("AXCancel");
const QString Raise = QStringLiteral("AXRaise");
const QString ShowMenu = QStringLiteral("AXShowMenu");
const QString Pick = QStringLiteral("AXPick");
} // namespace AccessibilityAction

namespace AccessibilityNotification {
const QString FocusedUIElementChanged = QStringLiteral("AXFocusedUIElementChanged");
const QString FocusedWindowChanged = QStringLiteral("AXFocusedWindowChanged");
const QString MainWindowChanged = QStringLiteral("AXMainWindowChanged");
const QString ValueChanged = QStringLiteral("AXValueChanged");
const QString TitleChanged = QStringLiteral("AXTitleChanged");
const QString Created = QStringLiteral("AXCreated");
const QString UIElementDestroyed = QStringLiteral("AXUIElementDestroyed");
const QString SelectedChildrenChanged = QStringLiteral("AXSelectedChildrenChanged");
const QString SelectedChildrenMoved = QStringLiteral("AXSelectedChildrenMoved");
const QString Moved = QStringLiteral("AXMoved");
const QString Resized = QStringLiteral("AXResized");
} // namespace AccessibilityNotification

namespace AccessibilityUnitValue {
const QString Unknown = QStringLiteral("AXUnknownUnitValue");
const QString Inches = QStringLiteral("AXInchesUnitValue");
const QString Centimeters = QStringLiteral("AXCentimetersUnitValue");
const QString Points = QStringLiteral("AXPointsUnitValue");
const QString Picas = QStringLiteral("AXPicasUnitValue");
} // namespace AccessibilityUnitValue

// The protocol's base answers.

Accessibility::Accessibility() = default;
Accessibility::~Accessibility() = default;

QStringList Accessibility::accessibilityAttributeNames()
{
    return {};
}

Ref<Object> Accessibility::accessibilityAttributeValue(const QString&)
{
    return nullptr;
}

bool Accessibility::accessibilityIsAttributeSettable(const QString&)
{
    return false;
}

void Accessibility::accessibilitySetValue(Object*, const QString&) {}

QStringList Accessibility::accessibilityParameterizedAttributeNames()
{
    return {};
}

Ref<Object> Accessibility::accessibilityAttributeValueForParameter(const QString&, Object*)
{
    return nullptr;
}

QStringList Accessibility::accessibilityActionNames()
{
    return {};
}

QString Accessibility::accessibilityActionDescription(const QString& action)
{
    return ::accessibilityActionDescription(action);
}

void Accessibility::accessibilityPerformAction(const QString&) {}

bool Accessibility::accessibilityIsIgnored()
{
    return true;
}

Ref<Object> Accessibility::accessibilityHitTest(Point)
{
    return accessibilityUnignoredAncestor(accessibilityObject());
}

Ref<Object> Accessibility::accessibilityFocusedUIElement()
{
    return accessibilityUnignoredAncestor(accessibilityObject());
}

bool Accessibility::accessibilitySetOverrideValue(Object* value, const QString& attribute)
{
    if (!accessibilityObject())
        return false;
    if (!m_overrides)
        m_overrides = std::make_unique<std::vector<std::pair<QString, Ref<Object>>>>();
    auto found = std::find_if(m_overrides->begin(), m_overrides->end(),
        [&](const auto& entry) { return entry.first == attribute; });
    if (!value) {
        if (found != m_overrides->end())
            m_overrides->erase(found);
        return true;
    }
    if (found != m_overrides->end())
        found->second = Ref<Object>::retain(value);
    else
        m_overrides->emplace_back(attribute, Ref<Object>::retain(value));
    return true;
}

Object* Accessibility::accessibilityOverrideValue(const QString& attribute) const
{
    if (!m_overrides)
        return nullptr;
    for (const auto& [name, value] : *m_overrides) {
        if (name == attribute)
            return value.get();
    }
    return nullptr;
}

QStringList Accessibility::accessibilityOverriddenAttributes() const
{
    QStringList names;
    if (m_overrides) {
        for (const auto& entry : *m_overrides)
            names.append(entry.first);
    }
    return names;
}

Object* Accessibility::accessibilityObject()
{
    return dynamic_cast<Object*>(this);
}

// The functions.

Accessibility* accessibilityOf(Object* object)
{
    return dynamic_cast<Accessibility*>(object);
}

Ref<Object> accessibilityUnignoredAncestor(Object* element)
{
    Ref<Object> current = Ref<Object>::retain(element);
    // A parent chain that loops back is a fault of some element's answers; the bound keeps a
    // client's question from hanging on it.
    for (int depth = 0; current && depth < 10000; ++depth) {
        Accessibility* side = accessibilityOf(current.get());
        if (!side)
            return nullptr;
        if (!side->accessibilityIsIgnored())
            return current;
        current = side->accessibilityAttributeValue(AccessibilityAttribute::Parent);
    }
    return nullptr;
}

namespace {

void accessibilityAppendUnignored(std::vector<Ref<Object>>& into, const Ref<Object>& element, int depth)
{
    Accessibility* side = accessibilityOf(element.get());
    if (!side || depth > 1000)
        return;
    if (!side->accessibilityIsIgnored()) {
        into.push_back(element);
        return;
    }
    Ref<Array> children = objectCast<Array>(side->accessibilityAttributeValue(AccessibilityAttribute::Children));
    if (!children)
        return;
    for (const Ref<Object>& child : *children)
        accessibilityAppendUnignored(into, child, depth + 1);
}

struct AccessibilityRoleText {
    const QString& role;
    const char* text;
};

} // namespace

Ref<Array> accessibilityUnignoredChildren(const std::vector<Ref<Object>>& children)
{
    std::vector<Ref<Object>> unignored;
    for (const Ref<Object>& child : children)
        accessibilityAppendUnignored(unignored, child, 0);
    return Array::make(std::move(unignored));
}

Ref<Array> accessibilityUnignoredChildrenForOnlyChild(Object* element)
{
    if (!element)
        return Array::make();
    return accessibilityUnignoredChildren({Ref<Object>::retain(element)});
}

QString accessibilityRoleDescription(const QString& role, const QString& subrole)
{
    if (role == AccessibilityRole::Window) {
        if (subrole == AccessibilitySubrole::StandardWindow)
            return QStringLiteral("standard window");
        if (subrole == AccessibilitySubrole::FloatingWindow)
            return QStringLiteral("floating window");
        if (subrole == AccessibilitySubrole::Dialog)
            return QStringLiteral("dialog");
    }
    if (role == AccessibilityRole::Button && subrole == AccessibilitySubrole::CloseButton)
        return QStringLiteral("close button");
    static const AccessibilityRoleText table[] = {
        {AccessibilityRole::Application, "application"},
        {AccessibilityRole::Window, "window"},
        {AccessibilityRole::Sheet, "sheet"},
        {AccessibilityRole::Group, "group"},
        {AccessibilityRole::Button, "button"},
        {AccessibilityRole::RadioButton, "radio button"},
        {AccessibilityRole::CheckBox, "checkbox"},
        {AccessibilityRole::PopUpButton, "pop up button"},
        {AccessibilityRole::MenuButton, "menu button"},
        {AccessibilityRole::DisclosureTriangle, "disclosure triangle"},
        {AccessibilityRole::Slider, "slider"},
        {AccessibilityRole::ValueIndicator, "value indicator"},
        {AccessibilityRole::Incrementor, "stepper"},
        {AccessibilityRole::Image, "image"},
        {AccessibilityRole::StaticText, "text"},
        {AccessibilityRole::TextField, "text field"},
        {AccessibilityRole::ComboBox, "combo box"},
        {AccessibilityRole::ColorWell, "color well"},
        {AccessibilityRole::ProgressIndicator, "progress indicator"},
        {AccessibilityRole::ScrollArea, "scroll area"},
        {AccessibilityRole::ScrollBar, "scroll bar"},
        {AccessibilityRole::Grid, "grid"},
        {AccessibilityRole::List, "list"},
        {AccessibilityRole::RadioGroup, "radio group"},
        {AccessibilityRole::Menu, "menu"},
        {AccessibilityRole::MenuBar, "menu bar"},
        {AccessibilityRole::MenuItem, "menu item"},
    };
    for (const AccessibilityRoleText& entry : table) {
        if (entry.role == role)
            return QString::fromLatin1(entry.text);
    }
    return QStringLiteral("unknown");
}

QString accessibilityRoleDescriptionForUIElement(Object* element)
{
    Accessibility* side = accessibilityOf(element);
    if (!side)
        return accessibilityRoleDescription(QString());
    auto text = [&](const QString& attribute) {
        Ref<String> value = objectCast<String>(side->accessibilityAttributeValue(attribute));
        return value ? value->string() : QString();
    };
    return accessibilityRoleDescription(text(AccessibilityAttribute::Role), text(AccessibilityAttribute::Subrole));
}

QString accessibilityActionDescription(const QString& action)
{
    if (action == AccessibilityAction::Press)
        return QStringLiteral("press");
    if (action == AccessibilityAction::Increment)
        return QStringLiteral("increment");
    if (action == AccessibilityAction::Decrement)
        return QStringLiteral("decrement");
    if (action == AccessibilityAction::Confirm)
        return QStringLiteral("confirm");
    if (action == AccessibilityAction::Cancel)
        return QStringLiteral("cancel");
    if (action == AccessibilityAction::Raise)
        return QStringLiteral("raise");
    if (action == AccessibilityAction::ShowMenu)
        return QStringLiteral("show menu");
    if (action == AccessibilityAction::Pick)
        return QStringLiteral("pick");
    return QString();
}

void accessibilityPostNotification(Object* element, const QString& notification)
{
    AccessibilityBridge::postNotification(element, notification);
}

Rect accessibilityScreenRectForView(const View* view, const Rect& rect)
{
    if (!view)
        return rect;
    const Rect base = view->convertRectToView(rect, nullptr);
    const Window* window = view->window();
    if (!window)
        return base;
    const Point origin = window->convertBaseToScreen(base.origin);
    return Rect::make(origin, base.size);
}

Ref<Object> accessibilityPositionValue(const Rect& screenRect)
{
    return Value::fromPoint(screenRect.origin);
}

Ref<Object> accessibilitySizeValue(const Rect& screenRect)
{
    return Value::fromSize(screenRect.size);
}
