#include "RZApplication.h"

TV_DEFINE_CLASS(RZApplication, KRAppApplication)

Ref<RZApplication> RZApplication::create()
{
    return makeRef<RZApplication>();
}

RZApplication::RZApplication() = default;

RZApplication::~RZApplication() = default;
