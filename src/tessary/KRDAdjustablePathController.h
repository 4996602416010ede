#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <cstdint>

class KRDCanvas;
class KRDDrawableRep;
class KRDPathSource;
class KRDShapeInfo;

/// The base of the on-canvas knob controllers that edit the parameters of a shape's path source.
/// The rep owns its controller and outlives it, so the rep is not retained. Knobs are numbered 11
/// to 14; a controller offers the ones whose bits (1 << knob) are set in `enabledKnobs`.
class KRDAdjustablePathController : public Object {
    TV_OBJECT(KRDAdjustablePathController)
public:
    static Ref<KRDAdjustablePathController> controllerWithRep(const Class& controllerClass, KRDDrawableRep* rep);

    KRDDrawableRep* rep() const noexcept { return m_rep; }
    /// The rep's info when it is a shape.
    KRDShapeInfo* info() const;
    KRDPathSource* pathSource() const;
    /// The rep's canvas.
    KRDCanvas* canvas() const;
    /// From the shape's natural coordinates to the canvas's: the shape's absolute placement.
    AffineTransform transform() const;

    /// Knob 11 alone here.
    virtual std::uint32_t enabledKnobs() const { return 0x800; }
    /// The knob's point in natural coordinates; the zero point here.
    virtual Point positionOfKnob(int knob) const { return Point(); }
    /// Moves the knob to the natural point, changing the path source undoably; nothing here.
    virtual void moveControlKnob(int knob, Point point) {}

protected:
    KRDAdjustablePathController() = default;
    ~KRDAdjustablePathController() override = default;

private:
    KRDDrawableRep* m_rep = nullptr;
};
