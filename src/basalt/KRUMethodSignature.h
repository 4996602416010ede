#pragma once

#include "Object.h"

class MethodSignature;

/// A guessed method signature and whether it was taken from a class method.
class KRUMethodSignature final : public Object {
    TV_OBJECT(KRUMethodSignature)
public:
    static Ref<KRUMethodSignature> methodSignature(Ref<MethodSignature> signature, bool classMethod);

    MethodSignature* nsMethodSignature() const { return mMethodSignature.get(); }
    bool isClassMethod() const noexcept { return mClassMethod; }

protected:
    ~KRUMethodSignature() override;

private:
    KRUMethodSignature(Ref<MethodSignature> signature, bool classMethod);

    Ref<MethodSignature> mMethodSignature;
    bool mClassMethod;
};
