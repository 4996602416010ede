#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "WeakRef.h"

#include <QImage>

#include <vector>

class Color;
class GraphicsContext;
class View;

/// A compositing layer: a rectangle of content placed in its superlayer, with sublayers of its
/// own, painted with QPainter into the view that hosts the tree.
///
/// Geometry is y-up. `bounds` is the layer's own coordinate space; `anchorPoint` (unit
/// coordinates of the bounds, (0.5, 0.5) by default) is the point of the bounds that stands at
/// `position` in the superlayer, and `transform` turns the layer about it. A point p of the
/// layer lands at position + transform(p − anchor), where anchor = bounds origin + anchorPoint ×
/// bounds size. `frame` is the box of the bounds so mapped; setting it keeps the transform and
/// sets the bounds size and the position.
///
/// Painting, back to front: the background colour, the contents stretched over the bounds (top
/// row at the top), `drawInContext`, the sublayers in order, then the border, which lies inside
/// the bounds and follows the corner radius. With `masksToBounds` the contents and sublayers are
/// clipped to the bounds (rounded by the corner radius).
///
/// Nothing animates: every change shows as it is made, at the next redisplay of the hosting view,
/// which a change marks (deferred to the commit while a `LayerTransaction` is open).
///
/// A layer retains its sublayers; the superlayer and the hosting view are not retained. Main
/// thread only.
class Layer : public Object {
    TV_OBJECT(Layer)
public:
    static Ref<Layer> create();
    Layer();

    // Geometry.
    Rect bounds() const noexcept { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point position() const noexcept { return m_position; }
    void setPosition(Point position);
    Point anchorPoint() const noexcept { return m_anchorPoint; }
    void setAnchorPoint(Point anchorPoint);
    AffineTransform transform() const noexcept { return m_transform; }
    void setTransform(const AffineTransform& transform);
    Rect frame() const;
    void setFrame(const Rect& frame);
    /// A point of this layer in the superlayer's coordinates.
    Point convertPointToSuperlayer(Point point) const;

    // Look.
    const QImage& contents() const noexcept { return m_contents; }
    void setContents(const QImage& contents);
    Color* backgroundColor() const { return m_backgroundColor.get(); }
    void setBackgroundColor(Color* color);
    float borderWidth() const noexcept { return m_borderWidth; }
    void setBorderWidth(float width);
    Color* borderColor() const { return m_borderColor.get(); }
    void setBorderColor(Color* color);
    float cornerRadius() const noexcept { return m_cornerRadius; }
    void setCornerRadius(float radius);
    bool masksToBounds() const noexcept { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    /// A hint that the layer paints every pixel of its bounds; painting is the same either way.
    bool isOpaque() const noexcept { return m_opaque; }
    void setOpaque(bool opaque);
    bool isHidden() const noexcept { return m_hidden; }
    void setHidden(bool hidden);

    // The tree.
    Layer* superlayer() const noexcept { return m_superlayer; }
    const std::vector<Ref<Layer>>& sublayers() const noexcept { return m_sublayers; }
    /// Adds the layer on top of the others, taking it out of its superlayer first.
    void addSublayer(Layer* layer);
    void insertSublayer(Layer* layer, std::size_t index);
    void removeFromSuperlayer();
    /// The outermost superlayer (this layer when it has none).
    Layer* rootLayer();

    /// The view whose drawing paints this tree, set on the root layer (not retained).
    View* hostView() const;
    void setHostView(View* view);

    /// Asks for the layer to be painted again (`drawInContext` runs at every paint).
    void setNeedsDisplay();

    /// Paints the layer and its sublayers; the context's user space is the superlayer's.
    void renderInContext(GraphicsContext& context);

protected:
    ~Layer() override;
    /// Draws the layer's own content in its bounds' coordinates, over the contents picture.
    virtual void drawInContext(GraphicsContext& context) {}
    /// Marks the hosting view of the tree for redisplay (at the commit inside a transaction).
    void changed();

private:
    friend class LayerTransaction;

    AffineTransform toSuperlayerTransform() const;

    Rect m_bounds;
    Point m_position;
    Point m_anchorPoint{0.5f, 0.5f};
    AffineTransform m_transform;
    QImage m_contents;
    Ref<Color> m_backgroundColor;
    float m_borderWidth = 0;
    Ref<Color> m_borderColor;
    float m_cornerRadius = 0;
    bool m_masksToBounds = false;
    bool m_opaque = false;
    bool m_hidden = false;
    Layer* m_superlayer = nullptr;
    std::vector<Ref<Layer>> m_sublayers;
    WeakRef<View> m_hostView;
};
