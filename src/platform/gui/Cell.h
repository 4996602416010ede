#pragma once

#include "Accessibility.h"
#include "Geometry.h"
#include "Object.h"
#include "TextAlignment.h"
#include "WeakRef.h"

#include <QString>

#include <cstdint>

class Event;
class Font;
class Image;
class View;

/// What a cell shows: nothing, text or an image. The numbers are the system's.
enum class CellType { Null = 0, Text = 1, Image = 2 };

/// The states a cell can be in; mixed only where the cell allows it.
namespace CellState {
constexpr int Mixed = -1;
constexpr int Off = 0;
constexpr int On = 1;
} // namespace CellState

/// The sizes of the standard controls; the numbers are the system's.
enum class ControlSize { Regular = 0, Small = 1, Mini = 2 };


/// A cell's focus ring: the default look, none, or the exterior ring.
enum class FocusRingType { Default = 0, None = 1, Exterior = 2 };

/// The part of a view that a control draws and tracks the mouse through: a title or an image, a
/// value, a state and the flags of the standard look. A control holds one cell (a matrix holds
/// many); the cell keeps the control's model, never a Qt widget.
///
/// Drawing: `drawWithFrame` draws the border or bezel and then `drawInteriorWithFrame` the
/// content, both into the current graphics context (`GraphicsContext::current()`), in the
/// coordinates of the view given, flipped as it is. The standard look comes from the application's
/// `QStyle`, rendered at the context's resolution; subclasses that draw their own pictures
/// override either step.
///
/// Tracking: `trackMouse` follows the mouse from a mouse-down, through `startTrackingAt`,
/// `continueTracking` and `stopTracking`, taking the drags and the mouse-up from the application's
/// queue in the event-tracking run-loop mode. On a mouse-up inside the cell it moves the cell to
/// its next state and sends the action (when the cell sends on mouse-up); a continuous cell also
/// sends it while the mouse is dragged, and one that sends on periodic events sends it on each of
/// them while the mouse stays inside.
///
/// Values: the object value is the one value of the cell; the string, integer and floating-point
/// values read it (a number by its value, anything else through its description) and set it (a
/// string as a `String`, numbers as a `Number`).
///
/// The control view is not retained: it is the view that last drew or tracked the cell.
///
/// A cell is an accessibility element that its control answers through: a text cell is static
/// text, an image cell an image; where it is, what window it is in and whether it has the focus
/// are its control view's answers.
///
/// Main thread only.
class Cell : public Object, public Accessibility {
    TV_OBJECT(Cell)
public:
    /// A text cell with an empty title.
    static Ref<Cell> create();
    static Ref<Cell> createTextCell(const QString& text);
    static Ref<Cell> createImageCell(Image* image);

    Cell();
    explicit Cell(const QString& text);
    explicit Cell(Image* image);

    /// A cell with this cell's settings and values (the subclass's own included).
    Ref<Object> copy() const override;

    // Kind and content.
    CellType type() const noexcept { return m_type; }
    virtual void setType(CellType type);
    Image* image() const;
    /// Makes the cell an image cell (unless it is a null cell) showing the image.
    virtual void setImage(Image* image);
    /// The title of a text cell is its string value.
    virtual QString title() const { return stringValue(); }
    virtual void setTitle(const QString& title) { setStringValue(title); }
    /// The font of the title; the system font at the size of the control size when unset.
    Font* font() const;
    virtual void setFont(Font* font);
    TextAlignment alignment() const noexcept { return m_alignment; }
    virtual void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    bool wraps() const noexcept { return m_wraps; }
    void setWraps(bool wraps) { m_wraps = wraps; }

    // Values.
    Object* objectValue() const;
    virtual void setObjectValue(Object* value);
    virtual QString stringValue() const;
    virtual void setStringValue(const QString& value);
    virtual int intValue() const;
    virtual void setIntValue(int value);
    virtual float floatValue() const;
    virtual void setFloatValue(float value);
    virtual double doubleValue() const;
    virtual void setDoubleValue(double value);
    bool hasValidObjectValue() const { return objectValue() != nullptr; }
    /// Each takes the value of the sender (a control or a cell) of the kind named.
    void takeIntValueFrom(Object* sender);
    void takeFloatValueFrom(Object* sender);
    void takeDoubleValueFrom(Object* sender);
    void takeStringValueFrom(Object* sender);
    void takeObjectValueFrom(Object* sender);

    // State.
    int state() const noexcept { return m_state; }
    /// Any positive state counts as on; mixed becomes off unless the cell allows it.
    virtual void setState(int state);
    bool allowsMixedState() const noexcept { return m_allowsMixedState; }
    virtual void setAllowsMixedState(bool allows);
    /// The state after a click: off → on → mixed (when allowed) → off.
    virtual int nextState() const;
    virtual void setNextState() { setState(nextState()); }

    // Flags of the look and the behaviour.
    bool isEnabled() const noexcept { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHighlighted() const noexcept { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isBordered() const noexcept { return m_bordered; }
    /// A bordered cell is not bezeled, and the other way round.
    virtual void setBordered(bool bordered);
    bool isBezeled() const noexcept { return m_bezeled; }
    virtual void setBezeled(bool bezeled);
    bool isEditable() const noexcept { return m_editable; }
    /// An editable cell is also selectable.
    virtual void setEditable(bool editable);
    bool isSelectable() const noexcept { return m_selectable || m_editable; }
    virtual void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isScrollable() const noexcept { return m_scrollable; }
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }
    bool isContinuous() const noexcept { return m_continuous; }
    virtual void setContinuous(bool continuous) { m_continuous = continuous; }
    ControlSize controlSize() const noexcept { return m_controlSize; }
    virtual void setControlSize(ControlSize size) { m_controlSize = size; }
    FocusRingType focusRingType() const noexcept { return m_focusRingType; }
    void setFocusRingType(FocusRingType type) { m_focusRingType = type; }
    bool showsFirstResponder() const noexcept { return m_showsFirstResponder; }
    void setShowsFirstResponder(bool shows) { m_showsFirstResponder = shows; }
    /// Whether the cell takes the keyboard focus: editable and selectable ones do.
    virtual bool acceptsFirstResponder() const { return m_enabled && !m_refusesFirstResponder && isSelectable(); }
    bool refusesFirstResponder() const noexcept { return m_refusesFirstResponder; }
    void setRefusesFirstResponder(bool refuses) { m_refusesFirstResponder = refuses; }

    Object* representedObject() const;
    void setRepresentedObject(Object* object);

    // Target and action: a plain cell has none; `ActionCell` keeps them.
    virtual Object* target() const { return nullptr; }
    virtual void setTarget(Object* target) {}
    virtual Selector action() const { return {}; }
    virtual void setAction(Selector action) {}
    virtual int tag() const { return -1; }
    virtual void setTag(int tag) {}
    /// The event kinds (an event mask) on which tracking sends the action; answers the old mask.
    /// Only mouse-down, mouse-up, dragged and periodic count.
    std::uint32_t sendActionOn(std::uint32_t mask);
    std::uint32_t sendActionOnMask() const noexcept { return m_sendActionOn; }
    /// The first delay and the interval of the periodic events while tracking, in seconds.
    virtual void getPeriodicDelay(float* delay, float* interval) const;

    /// The view the cell last drew or tracked in, or null; not retained.
    View* controlView() const;
    virtual void setControlView(View* view);

    // Geometry.
    /// The area inside the border or bezel where the content draws.
    virtual Rect drawingRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForBounds(const Rect& bounds) const;
    virtual Rect imageRectForBounds(const Rect& bounds) const;
    /// The least size that shows the whole content with the border, within the bounds' size for
    /// text that wraps; an image cell without an image, and a null cell, answer zero content.
    virtual Size cellSizeForBounds(const Rect& bounds) const;
    /// The size unbounded.
    Size cellSize() const;

    // Drawing.
    /// The border or bezel, then the interior; the cell becomes the view's cell to draw.
    virtual void drawWithFrame(const Rect& cellFrame, View* controlView);
    /// The title or the image, in the drawing rectangle of the frame.
    virtual void drawInteriorWithFrame(const Rect& cellFrame, View* controlView);
    /// Sets the highlight and marks the frame of the view for redisplay when it changed.
    virtual void highlight(bool flag, const Rect& cellFrame, View* controlView);

    // Tracking.
    /// Whether the cell keeps tracking when the mouse leaves its frame (a slider does).
    virtual bool prefersTrackingUntilMouseUp() const { return false; }
    /// Follows the mouse from the mouse-down (see the class comment). Answers true when the mouse
    /// went up inside the frame, or anywhere when `untilMouseUp`; false when tracking ended because
    /// the mouse left the frame or went up outside it (or no event came).
    virtual bool trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp);
    /// Whether to go on tracking after the mouse-down at the point (the view's coordinates).
    virtual bool startTrackingAt(Point startPoint, View* controlView) { return true; }
    /// Whether to go on tracking after the mouse moved from `lastPoint` to `currentPoint`.
    virtual bool continueTracking(Point lastPoint, Point currentPoint, View* controlView) { return true; }
    virtual void stopTracking(Point lastPoint, Point currentPoint, View* controlView, bool mouseIsUp) {}
    /// The tracking answers the modifier flags of the mouse-down that started it meanwhile.
    unsigned mouseDownFlags() const noexcept { return m_mouseDownFlags; }

    /// Acts as a click: highlights, moves to the next state and sends the action through the
    /// control view (a `Control`) or the application.
    virtual void performClick(Object* sender);

    QString description() const override;

    // Accessibility.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }

    /// The size of the system font at a control size, for whatever draws as a cell of that size.
    static float systemFontSizeForControlSize(ControlSize size);

protected:
    /// Copies the other cell's settings and values; the control view stays unset.
    Cell(const Cell& other);
    ~Cell() override;

    /// Sends the cell's action through the control view when it is a control (its
    /// `sendAction`), else through the application with the view as sender. Answers whether a
    /// target took it.
    bool sendActionFromCell(View* controlView);
    /// The size of the system font for the control size, for the standard look.
    float standardFontSize() const;
    /// Qt's horizontal alignment flag for the alignment (natural is left).
    int qtAlignmentFlags() const;
    /// After an assistive client changed the value: redisplays the control view, sends the
    /// action as a change by the user would, and tells clients the value changed.
    void accessibilityDidChangeValue();
    /// For cells with a value in a range (sliders, steppers): the value, minimum and maximum
    /// attributes as numbers, null for any other attribute.
    Ref<Object> accessibilityRangeAttribute(const QString& attribute, double minValue, double maxValue) const;
    /// Which way an increment (1) or decrement (-1) action moves an enabled cell; 0 for any other
    /// action or a disabled cell.
    int accessibilityStepDirection(const QString& action) const;

private:
    CellType m_type = CellType::Text;
    Ref<Object> m_objectValue;
    Ref<Image> m_image;
    Ref<Font> m_font;
    Ref<Object> m_representedObject;
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_state = CellState::Off;
    bool m_allowsMixedState = false;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_bordered = false;
    bool m_bezeled = false;
    bool m_editable = false;
    bool m_selectable = false;
    bool m_scrollable = false;
    bool m_wraps = true;
    bool m_continuous = false;
    bool m_showsFirstResponder = false;
    bool m_refusesFirstResponder = false;
    ControlSize m_controlSize = ControlSize::Regular;
    FocusRingType m_focusRingType = FocusRingType::Default;
    std::uint32_t m_sendActionOn;
    unsigned m_mouseDownFlags = 0;
    WeakRef<View> m_controlView;
};

/// A cell with a target, an action and a tag of its own, as controls' cells are. The target is not
/// retained.
class ActionCell : public Cell {
    TV_OBJECT(ActionCell)
public:
    static Ref<ActionCell> create();

    ActionCell() = default;
    explicit ActionCell(const QString& text) : Cell(text) {}
    explicit ActionCell(Image* image) : Cell(image) {}

    Ref<Object> copy() const override;

    Object* target() const override;
    void setTarget(Object* target) override;
    Selector action() const override { return m_action; }
    void setAction(Selector action) override { m_action = action; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }

protected:
    ActionCell(const ActionCell& other);
    ~ActionCell() override = default;

private:
    WeakRef<Object> m_target;
    Selector m_action;
    int m_tag = 0;
};
