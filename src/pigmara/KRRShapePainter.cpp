#include "KRRShapePainter.h"

#include "KRRColorAdditions.h"

#include "Color.h"

KRRShapePainter* KRRShapePainterOf(Object* painter)
{
    return dynamic_cast<KRRShapePainter*>(painter);
}

void KRRPaintShapeWithPainter(Object* painter, KRRShape& shape)
{
    if (!painter)
        return;
    if (const Color* color = dynamic_cast<const Color*>(painter)) {
        paintShape(*color, shape);
        return;
    }
    if (KRRShapePainter* shapePainter = KRRShapePainterOf(painter))
        shapePainter->paintShape(shape);
}
