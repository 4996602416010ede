#pragma once

#include "KRDShapeRep.h"

#include <cstdint>

class Color;
class KRDAdjustablePathController;
class KRDConnectionLineInfo;

/// The view of a connection line, drawn as its shape is. The line follows its drawables and is
/// never moved or edited through its view; a colour dropped on it colours its stroke.
class KRDConnectionLineRep : public KRDShapeRep {
    TV_OBJECT(KRDConnectionLineRep)
public:
    /// An empty rep for the class's factory.
    static Ref<KRDConnectionLineRep> p_makeConnectionLineRep();

    KRDConnectionLineInfo* connectionLineInfo() const;
    /// The knob controller of the line's path source, made on first use; none without a source
    /// that names one.
    KRDAdjustablePathController* adjustablePathController();
    /// The knobs of the controller (the control point and the two offsets), or 0 without one.
    std::uint32_t enabledKnobsWhenAttached(bool attached);
    bool canSetColor() const override { return true; }
    /// Sets a copy of the line's stroke with the colour, marked as a stroke whose colour was set;
    /// nothing without a stroke.
    void setColor(const Color* color) override;

    /// The line follows its drawables: it is never moved by itself, offers no guides and is
    /// neither edited nor outlined as a selection.
    void offsetBy(Size delta) override {}
    bool isEditable() const override { return false; }
    Ref<Array> dynamicGuides() const override { return nullptr; }
    bool shouldShowRelativeGuides() const override { return false; }
    bool shouldDrawSelectionBorder() const override { return false; }
    /// Hits the line as its shape is hit; a click never goes through a line, so `clickedThrough`,
    /// when given, is cleared.
    using KRDShapeRep::containsPoint;
    bool containsPoint(Point point, bool* clickedThrough) const override;

protected:
    KRDConnectionLineRep();
    ~KRDConnectionLineRep() override;

private:
    Ref<KRDAdjustablePathController> m_controller;
};
