#pragma once

#include "Geometry.h"

class KRRRenderable;
class KRRShape;
class Object;

/// What paints a shape: its fill (a gradient, an image fill) or its stroke. Each draws into the
/// current graphics context, reading from the shape what it needs (its transformed path, its
/// canvas, its settings).
///
/// A plain colour is a painter too; being a platform class it cannot derive from this, so
/// `KRRPaintShapeWithPainter` paints with either.
class KRRShapePainter {
public:
    virtual ~KRRShapePainter() = default;

    virtual void paintShape(KRRShape& shape) = 0;
    virtual void paintRect(const Rect& rect) = 0;

    // Optional messages; the defaults stand for a painter that does not answer them.
    /// Whether the painter keeps a (non-owning) reference to the renderable it paints.
    virtual bool respondsToSetOwner() const { return false; }
    virtual void setOwner(KRRRenderable* owner) { (void)owner; }
    virtual bool respondsToSetDynamicallyTransforming() const { return false; }
    virtual void setDynamicallyTransforming(bool transforming) { (void)transforming; }
};

/// The painter protocol of an object, or null when it has none (a colour has none: it paints
/// through its addition).
KRRShapePainter* KRRShapePainterOf(Object* painter);
/// Paints the shape with a colour or with any painter; nothing for none or for any other object.
void KRRPaintShapeWithPainter(Object* painter, KRRShape& shape);
