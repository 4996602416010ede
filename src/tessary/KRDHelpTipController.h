#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

/// The one help tip of the process: a small label near the pointer that tells the value being
/// dragged. It keeps what it shows, so that the label's view can draw it.
class KRDHelpTipController : public Object {
    TV_OBJECT(KRDHelpTipController)
public:
    /// The shared help tip, made on first use.
    static KRDHelpTipController& instance();

    bool automoves() const noexcept { return m_automoves; }
    /// Whether the tip follows the pointer.
    void setAutomoves(bool automoves) noexcept { m_automoves = automoves; }
    /// Shows the tip at the screen point.
    void showHelpTipAtPoint(Point screenPoint);
    void hideHelpTip() noexcept { m_visible = false; }
    /// Shows an offset value: the number in points, one decimal.
    void updateHelpTipWithSimpleOffset(float offset);

    bool isVisible() const noexcept { return m_visible; }
    Point location() const noexcept { return m_location; }
    const QString& text() const noexcept { return m_text; }
    float offset() const noexcept { return m_offset; }

protected:
    KRDHelpTipController() = default;
    ~KRDHelpTipController() override = default;

private:
    bool m_automoves = false;
    bool m_visible = false;
    Point m_location;
    QString m_text;
    float m_offset = 0;
};
