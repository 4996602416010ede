#include "Layer.h"

#include "GraphicsContext.h"
#include "LayerTransaction.h"
#include "View.h"

#include "BezierPath.h"
#include "Color.h"

#include <algorithm>

TV_DEFINE_CLASS(Layer, Object)

namespace {

/// A rectangle with rounded corners as four lines and four quarter curves; a plain rectangle for
/// a radius of 0.
Ref<BezierPath> layerRoundedRectPath(const Rect& r, float radius)
{
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (!(radius > 0))
        return BezierPath::bezierPathWithRect(r);
    const float k = 0.55228f * radius; // control-point distance of a quarter circle
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint({r.minX() + radius, r.minY()});
    path->lineToPoint({r.maxX() - radius, r.minY()});
    path->curveToPoint({r.maxX(), r.minY() + radius}, {r.maxX() - radius + k, r.minY()}, {r.maxX(), r.minY() + radius - k});
    path->lineToPoint({r.maxX(), r.maxY() - radius});
    path->curveToPoint({r.maxX() - radius, r.maxY()}, {r.maxX(), r.maxY() - radius + k}, {r.maxX() - radius + k, r.maxY()});
    path->lineToPoint({r.minX() + radius, r.maxY()});
    path->curveToPoint({r.minX(), r.maxY() - radius}, {r.minX() + radius - k, r.maxY()}, {r.minX(), r.maxY() - radius + k});
    path->lineToPoint({r.minX(), r.minY() + radius});
    path->curveToPoint({r.minX() + radius, r.minY()}, {r.minX(), r.minY() + radius - k}, {r.minX() + radius - k, r.minY()});
    path->closePath();
    return path;
}

} // namespace

Ref<Layer> Layer::create()
{
    return makeRef<Layer>();
}

Layer::Layer() = default;

Layer::~Layer()
{
    for (const Ref<Layer>& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void Layer::changed()
{
    LayerTransaction::noteChanged(rootLayer()->hostView());
}

void Layer::setBounds(const Rect& bounds)
{
    m_bounds = bounds;
    changed();
}

void Layer::setPosition(Point position)
{
    m_position = position;
    changed();
}

void Layer::setAnchorPoint(Point anchorPoint)
{
    m_anchorPoint = anchorPoint;
    changed();
}

void Layer::setTransform(const AffineTransform& transform)
{
    m_transform = transform;
    changed();
}

AffineTransform Layer::toSuperlayerTransform() const
{
    const Point anchor{m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
                       m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height};
    return concat(concat(AffineTransform::translation(-anchor.x, -anchor.y), m_transform),
                  AffineTransform::translation(m_position.x, m_position.y));
}

Point Layer::convertPointToSuperlayer(Point point) const
{
    return transformPoint(toSuperlayerTransform(), point);
}

Rect Layer::frame() const
{
    return transformRect(toSuperlayerTransform(), m_bounds);
}

void Layer::setFrame(const Rect& frame)
{
    m_bounds.size = frame.size;
    m_position = Point{frame.origin.x + m_anchorPoint.x * frame.size.width,
                       frame.origin.y + m_anchorPoint.y * frame.size.height};
    changed();
}

void Layer::setContents(const QImage& contents)
{
    m_contents = contents;
    changed();
}

void Layer::setBackgroundColor(Color* color)
{
    m_backgroundColor = Ref<Color>::retain(color);
    changed();
}

void Layer::setBorderWidth(float width)
{
    m_borderWidth = width;
    changed();
}

void Layer::setBorderColor(Color* color)
{
    m_borderColor = Ref<Color>::retain(color);
    changed();
}

void Layer::setCornerRadius(float radius)
{
    m_cornerRadius = radius;
    changed();
}

void Layer::setMasksToBounds(bool masks)
{
    m_masksToBounds = masks;
    changed();
}

void Layer::setOpaque(bool opaque)
{
    m_opaque = opaque;
}

void Layer::setHidden(bool hidden)
{
    m_hidden = hidden;
    changed();
}

void Layer::addSublayer(Layer* layer)
{
    if (!layer)
        return;
    Ref<Layer> keep = Ref<Layer>::retain(layer);
    layer->removeFromSuperlayer();
    insertSublayer(layer, m_sublayers.size());
}

void Layer::insertSublayer(Layer* layer, std::size_t index)
{
    if (!layer || layer == this)
        return;
    Ref<Layer> keep = Ref<Layer>::retain(layer);
    layer->removeFromSuperlayer();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + std::ptrdiff_t(index), keep);
    layer->m_superlayer = this;
    changed();
}

void Layer::removeFromSuperlayer()
{
    Layer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    Ref<Layer> keep = Ref<Layer>::retain(this);
    auto& siblings = superlayer->m_sublayers;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const Ref<Layer>& l) { return l.get() == this; }),
                   siblings.end());
    m_superlayer = nullptr;
    superlayer->changed();
}

Layer* Layer::rootLayer()
{
    Layer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return layer;
}

View* Layer::hostView() const
{
    return m_hostView.lock().get();
}

void Layer::setHostView(View* view)
{
    m_hostView = WeakRef<View>(view);
    changed();
}

void Layer::setNeedsDisplay()
{
    changed();
}

void Layer::renderInContext(GraphicsContext& context)
{
    if (m_hidden)
        return;
    context.saveGState();
    context.concatCTM(toSuperlayerTransform());
    if (m_masksToBounds)
        context.clipToPath(*layerRoundedRectPath(m_bounds, m_cornerRadius), BezierPath::WindingRule::NonZero);
    if (m_backgroundColor) {
        context.setFillColor(*m_backgroundColor);
        context.fillPath(*layerRoundedRectPath(m_bounds, m_cornerRadius));
    }
    if (!m_contents.isNull())
        context.drawImage(m_bounds, m_contents);
    context.saveGState();
    drawInContext(context);
    context.restoreGState();
    for (const Ref<Layer>& sublayer : std::vector<Ref<Layer>>(m_sublayers))
        sublayer->renderInContext(context);
    if (m_borderWidth > 0 && m_borderColor) {
        const float inset = m_borderWidth / 2;
        const Rect ring = Rect::makeXYWH(m_bounds.origin.x + inset, m_bounds.origin.y + inset,
                                         m_bounds.size.width - m_borderWidth, m_bounds.size.height - m_borderWidth);
        Ref<BezierPath> path = layerRoundedRectPath(ring, std::max(0.0f, m_cornerRadius - inset));
        path->setLineWidth(m_borderWidth);
        context.setLineAttributes(*path);
        context.setStrokeColor(*m_borderColor);
        context.strokePath(*path);
    }
    context.restoreGState();
}
