#pragma once

#include "KRDDrawableRep.h"

class KRDShapeInfo;
class KRRShape;
class KRRStroke;
class Notification;

/// The view of a shape: its outline on the page, filled and stroked by the graphic style with
/// its line ends and shadow, built from the shape whenever it is drawn or measured. Shape reps share one handler, which also passes on that a shape's text needs
/// drawing.
class KRDShapeRep : public KRDDrawableRep {
    TV_OBJECT(KRDShapeRep)
public:
    static KRDRepNotificationHandler& notificationHandler();
    /// An empty rep for the class's factory; `repWithDrawableInfo` gives it its shape.
    static Ref<KRDShapeRep> p_make();

    KRDShapeInfo* shapeInfo() const;
    /// The outline's area with its stroke and line ends, and the shadow's.
    Rect erasableBounds() const override;
    void drawInContext(GraphicsContext& context) override;

    /// Hits the shape as it is drawn: inside its fill, or near its outline and stroke.
    bool containsPoint(Point point) const override;
    /// A click inside an unfilled closed outline misses the shape but goes through it: then
    /// `clickedThrough`, when given, is set.
    bool containsPoint(Point point, bool* clickedThrough) const override;
    bool intersectsRect(const Rect& rect) const override;
    /// A shape whose text or freeform path can be edited in place, while it may be changed at all.
    bool isEditable() const override;
    /// Lines and rectangles need no selection outline beyond their knobs and border.
    bool shouldDrawSelectionBorder() const override;
    /// A dropped colour colours a line's stroke and any other shape's fill (tinting a textured
    /// image fill); a shape that grows with its text would colour the text, which its view cannot
    /// change yet.
    bool canSetColor() const override;
    void setColor(const Color* color) override;

    /// Starts and stops editing the shape's text in this view.
    void beginEditingTextFrame() noexcept { m_editingTextFrame = true; }
    void endEditingTextFrame() noexcept { m_editingTextFrame = false; }
    bool isEditingTextFrame() const noexcept { return m_editingTextFrame; }
    /// Part of the shape's text needs drawing; counted until text is drawn here.
    virtual void textNeedsDisplay(Notification& notification) { ++m_textDisplayRequests; }
    unsigned textDisplayRequests() const noexcept { return m_textDisplayRequests; }

protected:
    KRDShapeRep() = default;
    ~KRDShapeRep() override;
    KRDRepNotificationHandler& classNotificationHandler() const override { return notificationHandler(); }
    /// A copy of the shape's stroke in the colour, or none when the shape has no stroke.
    static Ref<KRRStroke> p_strokeInColor(const KRDShapeInfo& shape, const Color* color);

private:
    Ref<KRRShape> p_renderableShape() const;

    bool m_editingTextFrame = false;
    unsigned m_textDisplayRequests = 0;
};
