#include "KRUMethodSignature.h"

#include "MethodSignature.h"

TV_DEFINE_CLASS(KRUMethodSignature, Object)

KRUMethodSignature::KRUMethodSignature(Ref<MethodSignature> signature, bool classMethod)
    : mMethodSignature(std::move(signature)), mClassMethod(classMethod)
{
}

KRUMethodSignature::~KRUMethodSignature() = default;

Ref<KRUMethodSignature> KRUMethodSignature::methodSignature(Ref<MethodSignature> signature, bool classMethod)
{
    return Ref<KRUMethodSignature>::adopt(new KRUMethodSignature(std::move(signature), classMethod));
}
