#include "KRDAdjustablePathController.h"

#include "KRDDrawableRep.h"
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
