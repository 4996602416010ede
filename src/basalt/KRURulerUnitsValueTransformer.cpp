#include "KRURulerUnitsValueTransformer.h"

#include "KRURulerUnits.h"

#include "Number.h"

TV_DEFINE_CLASS(KRURulerUnitsValueTransformer, ValueTransformer)

Ref<KRURulerUnitsValueTransformer> KRURulerUnitsValueTransformer::create(KRURulerUnits* units)
{
    return Ref<KRURulerUnitsValueTransformer>::adopt(new KRURulerUnitsValueTransformer(units));
}

void KRURulerUnitsValueTransformer::registerValueTransformers()
{
    ValueTransformer::setValueTransformer(create(), QStringLiteral("KRUConvertValuesToPixels"));
}

const Class& KRURulerUnitsValueTransformer::transformedValueClass() const
{
    return Number::staticClass();
}

KRURulerUnits& KRURulerUnitsValueTransformer::units() const
{
    return mUnits ? *mUnits : KRURulerUnits::instance();
}

Ref<Object> KRURulerUnitsValueTransformer::transformedValue(const Object* value) const
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number)
        return nullptr;
    return Number::fromFloat(units().convertRulerUnitsToPixels(number->floatValue()));
}

Ref<Object> KRURulerUnitsValueTransformer::reverseTransformedValue(const Object* value) const
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number)
        return nullptr;
    return Number::fromFloat(units().convertPixelsToRulerUnits(number->floatValue()));
}
