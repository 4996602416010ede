#pragma once

#include "KRDGraphicStyle.h"

/// How far a connection line stays away from the drawables it connects, at each end.
extern const QString KRDHeadOffsetProperty; // "headOffset"
extern const QString KRDTailOffsetProperty; // "tailOffset"

/// The graphic style of connection lines: the graphic style's properties and the two end offsets,
/// which are float numbers in points and default to 0.
class KRDConnectionLineStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDConnectionLineStyle)
    friend class KRSStyle;

public:
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();

    Ref<Set> properties() const override;
    /// Either offset takes any number; every other key is validated as a graphic style does.
    bool validateValue(const Object* value, const QString& key) const override;
    Ref<Object> defaultValueForProp(const QString& key) const override;

protected:
    KRDConnectionLineStyle() = default;
    ~KRDConnectionLineStyle() override = default;
};
