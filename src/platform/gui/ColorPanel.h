#pragma once

#include "Window.h"

#include <QString>

class Color;

namespace ColorPanelNotification {
extern const QString ColorDidChange; // "NSColorPanelColorDidChangeNotification"
} // namespace ColorPanelNotification

/// The application's one colour panel: the colour being chosen, whether it offers opacity, and
/// where a choice goes.
///
/// `setColor` changes the colour and posts the did-change notice (the active colour well listens
/// for it). A choice of the user (`chooseColor`) does the same and then sends the action to the
/// target, or "changeColor:" along the responder chains when the panel has no action.
class ColorPanel : public Panel {
    TV_OBJECT(ColorPanel)
public:
    /// The panel, made on first use.
    static ColorPanel* shared();
    static bool sharedExists();

    ColorPanel();

    /// White until set.
    Color* color() const;
    void setColor(Color* color);
    /// What the user's picking a colour does: `setColor`, then the action.
    void chooseColor(Color* color);
    bool showsAlpha() const noexcept { return m_showsAlpha; }
    void setShowsAlpha(bool shows) { m_showsAlpha = shows; }
    /// The colour's opacity, 1 when the panel does not show it.
    float alpha() const;
    bool isContinuous() const noexcept { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    Object* target() const;
    /// Not retained.
    void setTarget(Object* target);
    Selector action() const noexcept { return m_action; }
    void setAction(Selector action) { m_action = action; }

protected:
    ~ColorPanel() override;

private:
    Ref<Color> m_color;
    bool m_showsAlpha = true;
    bool m_continuous = true;
    WeakRef<Object> m_target;
    Selector m_action;
};
