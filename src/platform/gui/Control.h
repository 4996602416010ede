#pragma once

#include "Cell.h"
#include "View.h"

#include <QString>

#include <cstdint>
#include <functional>

class Event;
class Font;

/// A view that shows a cell and sends an action to a target when the user works it: buttons,
/// sliders, text fields and the rest. The control keeps no model of its own: target, action,
/// tag, values, the enabled and continuous flags and the control size are its cell's, and the
/// control redisplays when they change.
///
/// Drawing is the cell's (`drawWithFrame` over the bounds); a mouse-down while enabled is tracked
/// through the cell: the cell is highlighted while the mouse is inside and `trackMouse` runs
/// until the mouse goes up (when the cell prefers that) or leaves; a press that leaves and comes
/// back is tracked again, so one press sends at most one mouse-up action.
///
/// Controls are flipped. The cell is retained; subclasses give theirs to the constructor.
class Control : public View {
    TV_OBJECT(Control)
public:
    /// A control with an action cell.
    static Ref<Control> create(const Rect& frame);
    explicit Control(const Rect& frame);
    Control(const Rect& frame, Ref<Cell> cell);

    Cell* cell() const noexcept { return m_cell.get(); }
    /// Replaces the cell (none when null); the new one draws at the next display.
    virtual void setCell(Cell* cell);
    /// The cell that the last action came from: the control's one cell here.
    virtual Cell* selectedCell() const { return m_cell.get(); }
    /// The tag of the selected cell, or -1 without one.
    int selectedTag() const;

    // Target and action (the cell's).
    virtual Object* target() const;
    virtual void setTarget(Object* target);
    virtual Selector action() const;
    virtual void setAction(Selector action);
    int tag() const override;
    virtual void setTag(int tag);
    /// Sends the action to the target (or along the responder chains when the target is null)
    /// with this control as the sender, through the application. Nothing for a null action;
    /// answers whether a target took it.
    virtual bool sendAction(Selector action, Object* target);
    std::uint32_t sendActionOn(std::uint32_t mask);
    virtual bool isContinuous() const;
    virtual void setContinuous(bool continuous);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    bool ignoresMultiClick() const noexcept { return m_ignoresMultiClick; }
    void setIgnoresMultiClick(bool ignores) { m_ignoresMultiClick = ignores; }
    ControlSize controlSize() const;
    void setControlSize(ControlSize size);

    // Values (the cell's). A control with another scale (a logarithmic slider) overrides both
    // sides.
    virtual Object* objectValue() const;
    virtual void setObjectValue(Object* value);
    virtual QString stringValue() const;
    virtual void setStringValue(const QString& value);
    virtual int intValue() const;
    virtual void setIntValue(int value);
    virtual float floatValue() const;
    virtual void setFloatValue(float value);
    virtual double doubleValue() const;
    virtual void setDoubleValue(double value);
    /// Each takes the value of the sender (a control or a cell); they are also the actions
    /// "takeIntValueFrom:" … that one control can send to another.
    void takeIntValueFrom(Object* sender);
    void takeFloatValueFrom(Object* sender);
    void takeDoubleValueFrom(Object* sender);
    void takeStringValueFrom(Object* sender);
    void takeObjectValueFrom(Object* sender);

    Font* font() const;
    virtual void setFont(Font* font);
    TextAlignment alignment() const;
    virtual void setAlignment(TextAlignment alignment);

    /// Acts as a click on the cell: next state and action.
    virtual void performClick(Object* sender);
    /// Sets the frame's size to the cell's size.
    virtual void sizeToFit();
    /// Marks the cell's area for redisplay.
    virtual void updateCell(Cell* cell);

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() override;
    bool refusesFirstResponder() const;
    void setRefusesFirstResponder(bool refuses);
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;

    // Accessibility: a control answers through its cell (its role, values, settability and
    // actions are the cell's, and so are the overrides set on the cell), and as a plain view
    // without one or when it shows its cells as elements of their own.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    QString accessibilityActionDescription(const QString& action) override;
    void accessibilityPerformAction(const QString& action) override;
    bool accessibilityIsIgnored() override;
    Object* accessibilityOverrideValue(const QString& attribute) const override;
    /// Whether the control shows its cells as elements of their own, each with the control as
    /// parent (a matrix), rather than answering through its one cell.
    virtual bool accessibilityShowsCellsAsChildren() const { return false; }
    /// Where a cell of the control stands, in the control's coordinates: the bounds here.
    virtual Rect accessibilityFrameOfCell(const Cell* cell) const { return bounds(); }
    /// An assistive client pressed the cell: a click on it (`performClick`) here.
    virtual void accessibilityPressCell(Cell* cell);

protected:
    ~Control() override = default;

    /// The cell under a point of this view and its frame, or null; what `trackCells` tracks.
    using CellAtPoint = std::function<Cell*(Point point, Rect* cellFrame)>;
    /// Runs the highlight-and-track loop of `mouseDown` from the event until the mouse goes up:
    /// the enabled cell under the mouse is highlighted and tracked while the mouse stays in it,
    /// then the loop waits for the mouse to come into a cell again. The loop ends with the
    /// mouse-up, whichever cell took it.
    void trackCells(Event* event, const CellAtPoint& cellAt);
    /// Called with each cell before it is tracked; nothing here.
    virtual void willTrackCell(Cell* cell) {}

private:
    bool answersThroughCell() const { return m_cell && !accessibilityShowsCellsAsChildren(); }

    Ref<Cell> m_cell;
    bool m_ignoresMultiClick = false;
};
