#include "KRRShadowOnlyShape.h"

#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRTile.h"

#include "Color.h"
#include "MutableArray.h"
#include "PointerValue.h"

#include <cmath>

TV_DEFINE_CLASS(KRRShadowOnlyShape, KRRShape)

Ref<KRRShadowOnlyShape> KRRShadowOnlyShape::make()
{
    return Ref<KRRShadowOnlyShape>::adopt(new KRRShadowOnlyShape);
}

Ref<KRRShadowOnlyShape> KRRShadowOnlyShape::shapeWithBezierPath(BezierPath* path)
{
    Ref<KRRShadowOnlyShape> shape = make();
    shape->setPath(path);
    return shape;
}

KRRShadowOnlyShape::KRRShadowOnlyShape()
{
    setAllowsSharedTiles(false);
}

KRRShadow* KRRShadowOnlyShape::shadow() const
{
    if (m_useRegularShadow)
        return KRRShape::shadow();
    float f = 5.0f / layer()->zoomFactor();
    if (f < 1.0f)
        f = 1.0f;
    // Made again only when the zoom changed what it is.
    if (!m_defaultShadow || m_defaultShadow->offset() != f)
        m_defaultShadow = KRRShadow::shadowWithAngle(45, f, int(f), 0.5f, Color::black().get());
    return m_defaultShadow.get();
}

Rect KRRShadowOnlyShape::erasableBounds()
{
    return insetRect(KRRShape::erasableBounds(), -20, -20);
}

void KRRShadowOnlyShape::farEdges(int* ex, int* ey)
{
    KRRCompositorLayer* layer = this->layer();
    const Rect b = alignmentBounds();
    const float z = layer->zoomFactor();
    const Rect v = layer->visibleCanvasRect();
    int x = int(std::ceil(z * (b.maxX() - v.minX())));
    int y = int(std::ceil(z * (b.maxY() - v.minY())));
    const float quadruple = 4.0f * z;
    if (quadruple != std::floor(quadruple)) {
        --x;
        --y;
    }
    *ex = x;
    *ey = y;
}

void KRRShadowOnlyShape::addLayersToArray(MutableArray* array)
{
    Ref<MutableArray> infos = MutableArray::make();
    layer()->addShadowInfosToArray(*infos);
    int ex = 0;
    int ey = 0;
    farEdges(&ex, &ey);
    for (const Ref<Object>& object : *infos) {
        auto* info = static_cast<_KRRLayerInfo*>(
            const_cast<void*>(static_cast<const PointerValue*>(object.get())->pointerValue()));
        if (m_clip & KRRTileEdgeMinY)
            info->clipMinY = ey;
        if (m_clip & KRRTileEdgeMinX)
            info->clipMinX = ex;
        if (m_clip & KRRTileEdgeMaxX)
            info->clipMaxX = ex - 1;
    }
    if (array)
        array->addObjectsFromArray(*infos);
}

void KRRShadowOnlyShape::addTexturesToArray(MutableArray& array)
{
    addLayersToArray(nullptr);
    layer()->addShadowTexturesToArray(array);
}
