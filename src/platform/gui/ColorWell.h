#pragma once

#include "Control.h"
#include "NotificationToken.h"

#include <vector>

class Color;

/// A control that shows a colour and, while active, takes the colour panel's: a click activates
/// it (exclusively unless shift is held, so other active wells let go) and a second click lets
/// go. An active well gives the panel its colour, then follows the panel's did-change notices,
/// taking each colour and sending its action.
class ColorWell : public Control {
    TV_OBJECT(ColorWell)
public:
    static Ref<ColorWell> create(const Rect& frame);
    explicit ColorWell(const Rect& frame);

    /// White until set.
    Color* color() const;
    virtual void setColor(Color* color);
    /// Takes the colour of a well or of the colour panel.
    void takeColorFrom(Object* sender);

    bool isActive() const noexcept { return m_active; }
    virtual void activate(bool exclusive);
    virtual void deactivate();
    /// The wells active now.
    static std::vector<ColorWell*> activeWells();

    bool isBordered() const noexcept { return m_bordered; }
    void setBordered(bool bordered);
    /// Fills the rectangle with the colour (a checkerboard shows through a translucent one).
    virtual void drawWellInside(const Rect& insideRect);

    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;

    /// Accessibility: a colour well; its cell's text is not its value.
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~ColorWell() override;

private:
    void panelColorChanged();

    Ref<Color> m_color;
    bool m_active = false;
    bool m_bordered = true;
    bool m_takingPanelColor = false;
    NotificationToken m_panelToken;
};
