#include "KRAAffineTransformAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "AffineTransformObject.h"

namespace {

constexpr const char* kNames[6] = {"m11", "m12", "m21", "m22", "tX", "tY"};

void encodeTransform(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    const AffineTransform& t = static_cast<AffineTransformObject&>(self).transformStruct();
    const float values[6] = {t.m11, t.m12, t.m21, t.m22, t.tX, t.tY};
    for (int i = 0; i < 6; ++i)
        kraxmlSetDoubleNsPropOrRaise(node, KRANamespace, kNames[i], double(values[i]));
}

Ref<Object> initTransform(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    double v[6];
    for (int i = 0; i < 6; ++i) {
        if (!kraxmlGetDoubleNsProp(node, KRANamespace, kNames[i], &v[i]))
            return nullptr;
    }
    return AffineTransformObject::make(
        AffineTransform{float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), float(v[5])});
}

} // namespace

void kraRegisterAffineTransformCoding()
{
    kra_values::registerCoding(AffineTransformObject::staticClass(), encodeTransform, initTransform,
                               [] { return Ref<Object>(AffineTransformObject::make()); });
}
