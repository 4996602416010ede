#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class Array;
class View;

// The platform's accessibility vocabulary. Assistive clients and stored interface descriptions
// name attributes, roles and actions by these strings, so they keep the platform's spelling.

/// Attributes an element may answer (`accessibilityAttributeValue`).
namespace AccessibilityAttribute {
extern const QString Role;             // "AXRole"
extern const QString RoleDescription;  // "AXRoleDescription"
extern const QString Subrole;          // "AXSubrole"
extern const QString Help;             // "AXHelp"
extern const QString Title;            // "AXTitle"
extern const QString Description;      // "AXDescription"
extern const QString Value;            // "AXValue"
extern const QString ValueDescription; // "AXValueDescription"
extern const QString MinValue;         // "AXMinValue"
extern const QString MaxValue;         // "AXMaxValue"
extern const QString Enabled;          // "AXEnabled"
extern const QString Focused;          // "AXFocused"
extern const QString Parent;           // "AXParent"
extern const QString Children;         // "AXChildren"
extern const QString SelectedChildren; // "AXSelectedChildren"
extern const QString VisibleChildren;  // "AXVisibleChildren"
extern const QString Window;           // "AXWindow"
extern const QString TopLevelUIElement; // "AXTopLevelUIElement"
extern const QString Position;         // "AXPosition"
extern const QString Size;             // "AXSize"
extern const QString Orientation;      // "AXOrientation"
extern const QString RowCount;         // "AXRowCount"
extern const QString ColumnCount;      // "AXColumnCount"
extern const QString OrderedByRow;     // "AXOrderedByRow"
extern const QString Contents;         // "AXContents"
extern const QString CloseButton;      // "AXCloseButton"
extern const QString Main;             // "AXMain"
extern const QString Minimized;        // "AXMinimized"
extern const QString Windows;          // "AXWindows"
extern const QString MainWindow;       // "AXMainWindow"
extern const QString FocusedWindow;    // "AXFocusedWindow"
extern const QString FocusedUIElement; // "AXFocusedUIElement"
extern const QString IncrementButton;  // "AXIncrementButton"
extern const QString DecrementButton;  // "AXDecrementButton"
extern const QString HorizontalScrollBar; // "AXHorizontalScrollBar"
extern const QString VerticalScrollBar;   // "AXVerticalScrollBar"
} // namespace AccessibilityAttribute

/// Attributes of the attributed strings that text elements hand to assistive clients.
namespace AccessibilityTextAttribute {
extern const QString Font; // "AXFontText": a dictionary under the font keys below
extern const QString ForegroundColor; // "AXForegroundColorText"
extern const QString BackgroundColor; // "AXBackgroundColorText"
extern const QString UnderlineColor; // "AXUnderlineColorText"
extern const QString StrikethroughColor; // "AXStrikethroughColorText"
extern const QString Underline; // "AXUnderline"
extern const QString Superscript; // "AXSuperscript"
extern const QString Strikethrough; // "AXStrikethrough"
extern const QString Shadow; // "AXShadow"
extern const QString Link; // "AXLink"
extern const QString Attachment; // "AXAttachment"
} // namespace AccessibilityTextAttribute

/// The keys of the font attribute's dictionary.
namespace AccessibilityFontKey {
extern const QString FontName; // "AXFontName"
extern const QString FontFamily; // "AXFontFamily"
extern const QString VisibleName; // "AXVisibleName"
extern const QString FontSize; // "AXFontSize"
} // namespace AccessibilityFontKey

/// Values of the role attribute.
namespace AccessibilityRole {
extern const QString Unknown;             // "AXUnknown"
extern const QString Application;         // "AXApplication"
extern const QString Window;              // "AXWindow"
extern const QString Sheet;               // "AXSheet"
extern const QString Group;               // "AXGroup"
extern const QString Button;              // "AXButton"
extern const QString RadioButton;         // "AXRadioButton"
extern const QString CheckBox;            // "AXCheckBox"
extern const QString PopUpButton;         // "AXPopUpButton"
extern const QString MenuButton;          // "AXMenuButton"
extern const QString DisclosureTriangle;  // "AXDisclosureTriangle"
extern const QString Slider;              // "AXSlider"
extern const QString ValueIndicator;      // "AXValueIndicator"
extern const QString Incrementor;         // "AXIncrementor"
extern const QString Image;               // "AXImage"
extern const QString StaticText;          // "AXStaticText"
extern const QString TextField;           // "AXTextField"
extern const QString ComboBox;            // "AXComboBox"
extern const QString ColorWell;           // "AXColorWell"
extern const QString ProgressIndicator;   // "AXProgressIndicator"
extern const QString ScrollArea;          // "AXScrollArea"
extern const QString ScrollBar;           // "AXScrollBar"
extern const QString Grid;                // "AXGrid"
extern const QString List;                // "AXList"
extern const QString RadioGroup;          // "AXRadioGroup"
extern const QString Menu;                // "AXMenu"
extern const QString MenuBar;             // "AXMenuBar"
extern const QString MenuItem;            // "AXMenuItem"
} // namespace AccessibilityRole

/// Values of the subrole attribute.
namespace AccessibilitySubrole {
extern const QString Unknown;        // "AXUnknown"
extern const QString StandardWindow; // "AXStandardWindow"
extern const QString FloatingWindow; // "AXFloatingWindow"
extern const QString Dialog;         // "AXDialog"
extern const QString CloseButton;    // "AXCloseButton"
} // namespace AccessibilitySubrole

/// Values of the orientation attribute.
namespace AccessibilityOrientationValue {
extern const QString Horizontal; // "AXHorizontalOrientation"
extern const QString Vertical;   // "AXVerticalOrientation"
extern const QString Unknown;    // "AXUnknownOrientation"
} // namespace AccessibilityOrientationValue

/// Actions an element may perform (`accessibilityPerformAction`).
namespace AccessibilityAction {
extern const QString Press;     // "AXPress"
extern const QString Increment; // "AXIncrement"
extern const QString Decrement; // "AXDecrement"
extern const QString Confirm;   // "AXConfirm"
extern const QString Cancel;    // "AXCancel"
extern const QString Raise;     // "AXRaise"
extern const QString ShowMenu;  // "AXShowMenu"
extern const QString Pick;      // "AXPick"
} // namespace AccessibilityAction

/// Notices an element posts to assistive clients (`accessibilityPostNotification`).
namespace AccessibilityNotification {
extern const QString FocusedUIElementChanged; // "AXFocusedUIElementChanged"
extern const QString FocusedWindowChanged;    // "AXFocusedWindowChanged"
extern const QString MainWindowChanged;       // "AXMainWindowChanged"
extern const QString ValueChanged;            // "AXValueChanged"
extern const QString TitleChanged;            // "AXTitleChanged"
extern const QString Created;                 // "AXCreated"
extern const QString UIElementDestroyed;      // "AXUIElementDestroyed"
extern const QString SelectedChildrenChanged; // "AXSelectedChildrenChanged"
extern const QString SelectedChildrenMoved;   // "AXSelectedChildrenMoved"
extern const QString Moved;                   // "AXMoved"
extern const QString Resized;                 // "AXResized"
} // namespace AccessibilityNotification

/// The units that accessibility clients are told a ruler measures in.
namespace AccessibilityUnitValue {
extern const QString Unknown;     // "AXUnknownUnitValue"
extern const QString Inches;      // "AXInchesUnitValue"
extern const QString Centimeters; // "AXCentimetersUnitValue"
extern const QString Points;      // "AXPointsUnitValue"
extern const QString Picas;       // "AXPicasUnitValue"
} // namespace AccessibilityUnitValue

/// What an object answers to assistive clients: the platform's accessibility protocol.
///
/// An element is an `Object` that also has this side: responders (views, windows, the
/// application) and cells have it through their classes, and small objects that stand for parts
/// of a control (a slider's thumb) derive from `Object` and `Accessibility` together. Attribute
/// values are objects: numbers, strings, `Value` points and sizes, other elements, arrays of
/// elements. Points and positions are in screen coordinates (y up from the main screen's bottom);
/// a position is the lower-left corner of what the element covers.
///
/// An ignored element is left out of the tree that clients see: its children stand in its place
/// among its parent's children (`accessibilityUnignoredChildren`), and a hit test or focus that
/// lands on it answers its nearest unignored ancestor. Every element is ignored unless its class
/// says otherwise.
///
/// Elements may be made afresh whenever they are asked for; clients tie them together by
/// `isEqual` and `hash`, so such classes define both.
///
/// Every answer here is the base protocol's: no attributes, no actions, nothing settable, the
/// element itself for hit tests and focus. `AccessibilityBridge` shows elements to Qt's
/// accessibility clients.
class Accessibility {
public:
    virtual QStringList accessibilityAttributeNames();
    /// Null for an attribute the element does not have.
    virtual Ref<Object> accessibilityAttributeValue(const QString& attribute);
    virtual bool accessibilityIsAttributeSettable(const QString& attribute);
    /// Sets a settable attribute; does nothing for any other.
    virtual void accessibilitySetValue(Object* value, const QString& attribute);
    virtual QStringList accessibilityParameterizedAttributeNames();
    virtual Ref<Object> accessibilityAttributeValueForParameter(const QString& attribute, Object* parameter);

    virtual QStringList accessibilityActionNames();
    /// The platform's standard description of the action (`accessibilityActionDescription` of the
    /// family below) unless a class knows better.
    virtual QString accessibilityActionDescription(const QString& action);
    /// Performs one of the element's actions; an unknown action does nothing.
    virtual void accessibilityPerformAction(const QString& action);

    virtual bool accessibilityIsIgnored();
    /// The deepest element at the screen point, which clients then ask again; this element
    /// (or its nearest unignored ancestor) when nothing inside it lies there.
    virtual Ref<Object> accessibilityHitTest(Point point);
    /// The deepest element that has the keyboard focus, starting at this one.
    virtual Ref<Object> accessibilityFocusedUIElement();

    /// Gives the attribute a value that clients see instead of the element's own answer (and
    /// makes it one of the element's attribute names if it was not). A null value takes the
    /// override away. Answers whether the override was taken; an element that is not an
    /// `Object` cannot be shown to clients and refuses.
    bool accessibilitySetOverrideValue(Object* value, const QString& attribute);
    /// The override of the attribute, or null. An element that answers for another object (a
    /// control for its cell) also gives that object's overrides.
    virtual Object* accessibilityOverrideValue(const QString& attribute) const;
    /// The attributes that have overrides, in the order they were first set.
    QStringList accessibilityOverriddenAttributes() const;

    /// The object that this side belongs to; null only for a class that is not an `Object`.
    Object* accessibilityObject();

protected:
    Accessibility();
    virtual ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

private:
    std::unique_ptr<std::vector<std::pair<QString, Ref<Object>>>> m_overrides;
};

// The platform's accessibility functions.

/// The accessibility side of an object, or null when it has none.
Accessibility* accessibilityOf(Object* object);

/// The element, or its nearest unignored ancestor along the parent attribute; null when all of
/// them are ignored or the object is not an element.
Ref<Object> accessibilityUnignoredAncestor(Object* element);
/// The elements with every ignored one replaced, in place, by its own unignored children.
Ref<Array> accessibilityUnignoredChildren(const std::vector<Ref<Object>>& children);
/// The element itself when it is unignored, else its unignored children; empty for null.
Ref<Array> accessibilityUnignoredChildrenForOnlyChild(Object* element);

/// The platform's standard description of a role ("slider", "value indicator"), refined by the
/// subrole where one has its own ("floating window"); "unknown" for a role it does not know.
QString accessibilityRoleDescription(const QString& role, const QString& subrole = QString());
/// The standard description of the element's role and subrole.
QString accessibilityRoleDescriptionForUIElement(Object* element);
/// The platform's standard description of an action ("increment"); empty for one it does not know.
QString accessibilityActionDescription(const QString& action);

/// Tells assistive clients that something changed at the element (`AccessibilityNotification`).
void accessibilityPostNotification(Object* element, const QString& notification);

/// A rectangle of the view (its coordinates) in screen coordinates, through its window's base
/// coordinates; a view in no window is taken to stand in a window at the screen's origin.
Rect accessibilityScreenRectForView(const View* view, const Rect& rect);
/// Boxes a screen rectangle's answers to the position (lower-left corner) and size attributes.
Ref<Object> accessibilityPositionValue(const Rect& screenRect);
Ref<Object> accessibilitySizeValue(const Rect& screenRect);
