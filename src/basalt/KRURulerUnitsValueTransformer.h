#pragma once

#include "ValueTransformer.h"

class KRURulerUnits;

/// Values in ruler units to points and back, for bindings; registered as "KRUConvertValuesToPixels".
class KRURulerUnitsValueTransformer : public ValueTransformer {
    TV_OBJECT(KRURulerUnitsValueTransformer)
public:
    /// A transformer through the given ruler units (not retained; they must outlive it), or
    /// through the shared object for null.
    static Ref<KRURulerUnitsValueTransformer> create(KRURulerUnits* units = nullptr);
    /// Makes one transformer over the shared object and registers it under "KRUConvertValuesToPixels".
    static void registerValueTransformers();

    /// Number.
    const Class& transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return true; }
    /// A number in ruler units as a float number of points; null for anything but a number.
    Ref<Object> transformedValue(const Object* value) const override;
    /// A number of points as a float number in ruler units; null for anything but a number.
    Ref<Object> reverseTransformedValue(const Object* value) const override;

protected:
    explicit KRURulerUnitsValueTransformer(KRURulerUnits* units) : mUnits(units) {}
    ~KRURulerUnitsValueTransformer() override = default;

private:
    KRURulerUnits& units() const;

    KRURulerUnits* mUnits;
};
