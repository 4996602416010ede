#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

class Array;
class Color;
class GraphicsContext;
class KRDCanvas;
class KRDDrawableInfo;
class KRDRepNotificationHandler;

/// The view of one drawable on a canvas. Reps are made by their info (`createDrawableRep`) and
/// hold it; the info never points at its reps, which hear of its changes through its
/// notifications. Every rep with an info is registered with its class's notification handler
/// under that info until it goes.
class KRDDrawableRep : public Object {
    TV_OBJECT(KRDDrawableRep)
    class KRDPageRep* m_pageRep = nullptr;

public:
    /// A new rep of `repClass` showing the info. The class must be this one or a subclass that
    /// registered a factory; any other is reported and gives none.
    static Ref<KRDDrawableRep> repWithDrawableInfo(const Class& repClass, KRDDrawableInfo& info);
    static Ref<KRDDrawableRep> repWithDrawableInfo(KRDDrawableInfo& info) { return repWithDrawableInfo(staticClass(), info); }
    /// The handler of the base class, made on first use and kept for the process.
    static KRDRepNotificationHandler& notificationHandler();

    KRDDrawableInfo* info() const noexcept { return m_info.get(); }
    /// The rep of the page the rep is shown on; not retained, none off a page.
    KRDPageRep* page() const noexcept { return m_pageRep; }
    void setPage(KRDPageRep* page) noexcept { m_pageRep = page; }
    /// The rectangle the drawable covers with its stroke, in the coordinates of its page rep's
    /// canvas: the info's bounds moved by the page rep, or page coordinates off a page.
    virtual Rect alignmentBounds() const;
    /// A locked or redlined drawable cannot be changed through its view.
    bool isUserModifiable() const;
    /// Whether a click may begin editing the drawable's content in place; a plain drawable has
    /// none to edit.
    virtual bool isEditable() const { return false; }

    /// The side of a knob's square, in canvas units at scale 1.
    static constexpr float kKnobDimension = 7;
    float knobDimension() const noexcept { return kKnobDimension; }
    /// The canvas point of a point through the transform.
    Point positionOfPoint(Point point, const AffineTransform& transform) const noexcept { return transformPoint(transform, point); }
    /// The canvas point in the page rep's space: moved by the page rep's origin on a page.
    virtual Point pageRepSpacePointForCanvasPoint(Point point) const { return point; }

    /// The canvas showing the rep; not retained (the canvas clears it when it lets the rep go).
    KRDCanvas* canvas() const noexcept { return m_canvas; }
    void setCanvas(KRDCanvas* canvas) noexcept { m_canvas = canvas; }
    bool drawsText() const noexcept { return m_drawsText; }
    void setDrawsText(bool drawsText) noexcept { m_drawsText = drawsText; }
    /// Brings what the rep draws in step with the info's current geometry; nothing in the base,
    /// which reads the geometry whenever it draws.
    virtual void updateRenderableTransforms() {}
    /// The page rectangle covering everything the rep draws: the bounds of the info's bounding
    /// geometry here.
    virtual Rect erasableBounds() const;
    /// Draws the info at its current absolute geometry into the context, in page coordinates;
    /// the base draws nothing.
    virtual void drawInContext(GraphicsContext& context) {}

    // Hit tests, with points and rectangles in canvas coordinates.
    /// Whether the point lies inside the drawable's natural rectangle as its geometry places it
    /// (rotated, flipped and sheared as it is drawn).
    virtual bool containsPoint(Point point) const;
    /// The same question from a click. A view whose outline can be clicked through (an unfilled
    /// shape) sets `clickedThrough`, when given, to whether the click went through; the base
    /// leaves it untouched.
    virtual bool containsPoint(Point point, bool* clickedThrough) const { return containsPoint(point); }
    /// Whether the placed natural rectangle meets the rectangle.
    virtual bool intersectsRect(const Rect& rect) const;

    /// Moves the drawable by the distance, in canvas units; an undoable change of the info's
    /// position.
    virtual void offsetBy(Size delta);

    /// The alignment guides the drawable offers to others while they are dragged, along its
    /// alignment bounds: its centre lines, then its left, right, top and bottom edges, each when
    /// the guide controller asks for them; a new array. None for a view that offers no guides.
    virtual Ref<Array> dynamicGuides() const;
    /// Whether guides of equal spacing and size are shown for the drawable.
    virtual bool shouldShowRelativeGuides() const { return true; }
    /// Whether a selected drawable is outlined. The base draws no rectangular border of its own,
    /// so it outlines the selection.
    virtual bool shouldDrawSelectionBorder() const { return true; }
    /// Whether a colour dropped on the view changes the drawable, and the change itself; neither
    /// in the base.
    virtual bool canSetColor() const { return false; }
    virtual void setColor(const Color* color) {}

protected:
    KRDDrawableRep();
    ~KRDDrawableRep() override;
    /// Called once on a new rep; subclasses set up what they show of the info.
    virtual void initWithDrawableInfo(KRDDrawableInfo& info);
    /// The handler of the rep's own class; subclasses with a handler of their own answer it.
    virtual KRDRepNotificationHandler& classNotificationHandler() const { return notificationHandler(); }
    /// A canvas point or rectangle in the coordinates of the info's page, where the info's
    /// geometry lives.
    Point pagePointForCanvasPoint(Point point) const;
    Rect pageRectForCanvasRect(const Rect& rect) const;

private:
    Ref<KRDDrawableInfo> m_info;
    KRDCanvas* m_canvas = nullptr;
    // The handler the rep registered with, kept so that the destructor, which no longer sees the
    // subclass, leaves the right one.
    KRDRepNotificationHandler* m_handler = nullptr;
    bool m_drawsText = true;
};
