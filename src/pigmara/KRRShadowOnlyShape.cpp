#include "KRRShadowOnlyShape.h"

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
