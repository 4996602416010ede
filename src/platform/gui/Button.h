#pragma once

#include "ButtonCell.h"
#include "Control.h"

/// A control of one button cell: push buttons, check boxes, radio buttons, toggles. Everything
/// it shows and does is the cell's; the button passes the cell's settings through and answers its
/// key equivalent with a click.
class Button : public Control {
    TV_OBJECT(Button)
public:
    /// A button with a momentary push-in bordered cell.
    static Ref<Button> create(const Rect& frame);
    explicit Button(const Rect& frame);
    Button(const Rect& frame, Ref<Cell> cell);

    /// The cell when it is a button cell, else null.
    ButtonCell* buttonCell() const;

    void setButtonType(ButtonType type);
    int state() const;
    void setState(int state);
    void setNextState();
    bool allowsMixedState() const;
    void setAllowsMixedState(bool allows);
    QString title() const;
    void setTitle(const QString& title);
    AttributedString* attributedTitle() const;
    void setAttributedTitle(AttributedString* title);
    QString alternateTitle() const;
    void setAlternateTitle(const QString& title);
    Image* image() const;
    void setImage(Image* image);
    Image* alternateImage() const;
    void setAlternateImage(Image* image);
    ImagePosition imagePosition() const;
    void setImagePosition(ImagePosition position);
    bool isBordered() const;
    void setBordered(bool bordered);
    BezelStyle bezelStyle() const;
    void setBezelStyle(BezelStyle style);
    QString keyEquivalent() const;
    void setKeyEquivalent(const QString& key);
    unsigned keyEquivalentModifierMask() const;
    void setKeyEquivalentModifierMask(unsigned mask);
    /// Highlights or unhighlights the button's cell, redisplaying it.
    void highlight(bool flag);

    /// A key press whose characters and device-independent modifiers are the key equivalent
    /// clicks the enabled button.
    bool performKeyEquivalent(Event* event) override;

protected:
    ~Button() override = default;
};
