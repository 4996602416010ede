#pragma once

#include "ColorWell.h"

#include <QString>

#include <cstdint>

struct DraggingInfo;

/// Posted by a well as it is activated and as it is deactivated; the object is the well.
extern const QString KRCColorWellActivationNotification; // "KRCColorWellActivationNotification"

/// A colour well that the library keeps track of: which well was activated last and how many
/// activations are outstanding, so that a colour from the colour panel can be told apart as a
/// well's or the text's. A well can refuse transparency, takes a colour only when it differs
/// (unless it is active) and takes a dropped colour only when it differs.
class KRCColorWell : public ColorWell {
    TV_OBJECT(KRCColorWell)
public:
    static Ref<KRCColorWell> create(const Rect& frame);
    using ColorWell::ColorWell;

    /// Whether any activation is outstanding.
    static bool colorWellIsActive();
    /// Yes counts one more activation, no one fewer, never below 0.
    static void setColorWellIsActive(bool active);
    /// The well activated last; null once it was deactivated.
    static KRCColorWell* activeColorWell();
    /// The activation counter (for callers that compare it).
    static std::int8_t activationCount();

    bool prohibitsAlpha() const noexcept { return m_prohibitAlpha; }
    void setProhibitsAlpha(bool prohibits) { m_prohibitAlpha = prohibits; }

    /// A null colour is ignored; a well that prohibits alpha makes the colour opaque. An active
    /// well takes the colour without sending anything; an inactive one only when it differs.
    void setColor(Color* color) override;
    void activate(bool exclusive) override;
    /// Nothing when the well is not active.
    void deactivate() override;

    unsigned draggingEntered(const DraggingInfo& info) override;
    /// Takes a colour from the pasteboard's colour type and sends the action; refused when the
    /// well is disabled, there is no readable colour or it is the one the well has.
    bool performDragOperation(const DraggingInfo& info) override;

protected:
    ~KRCColorWell() override;

private:
    bool m_prohibitAlpha = false;
};

class ColorPanel;

/// Brings the colour panel forward; when the font panel is the key window, the active colour
/// well lets go of the panel first, so that a colour chosen for text goes to the text.
void KRCColorPanelOrderFront(ColorPanel& panel, Object* sender);
