#include "KRDAdjustablePathController.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableRep.h"
#include "KRRCOWAffineTransform.h"
#include "KRDShapeInfo.h"

TV_DEFINE_CLASS(KRDAdjustablePathController, Object)

Ref<KRDAdjustablePathController> KRDAdjustablePathController::controllerWithRep(const Class& controllerClass, KRDDrawableRep* rep)
{
    Ref<KRDAdjustablePathController> controller = objectCast<KRDAdjustablePathController>(controllerClass.createInstance());
    if (controller)
        controller->m_rep = rep;
    return controller;
}

KRDShapeInfo* KRDAdjustablePathController::info() const
{
    return m_rep ? objectCast<KRDShapeInfo>(m_rep->info()) : nullptr;
}

KRDPathSource* KRDAdjustablePathController::pathSource() const
{
    KRDShapeInfo* shape = info();
    return shape ? shape->pathSource() : nullptr;
}

KRDCanvas* KRDAdjustablePathController::canvas() const
{
    return m_rep ? m_rep->canvas() : nullptr;
}

AffineTransform KRDAdjustablePathController::transform() const
{
    KRDShapeInfo* shape = info();
    const Ref<KRDAffineGeometry> geometry = shape ? shape->geometry() : nullptr;
    KRRCOWAffineTransform* placement = geometry ? geometry->transform() : nullptr;
    return placement ? placement->transformStruct() : AffineTransform::identity();
}
