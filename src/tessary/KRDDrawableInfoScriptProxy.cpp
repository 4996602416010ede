#include "KRDDrawableInfoScriptProxy.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRRStroke.h"

#include "Color.h"
#include "Exception.h"
#include "KeyValueCoding.h"
#include "Number.h"

#include <cmath>

TV_DEFINE_CLASS(KRDDrawableInfoScriptProxy, KRDScriptProxyObject)

namespace {

[[maybe_unused]] const bool gKRDDrawableInfoScriptProxyAccessors = [] {
    using P = KRDDrawableInfoScriptProxy;
    KeyValueCoding::addProperty<P>("scriptIsLocked", &P::scriptIsLocked, &P::setScriptIsLocked);
    KeyValueCoding::addProperty<P>("scriptWidth", &P::scriptWidth, &P::setScriptWidth);
    KeyValueCoding::addProperty<P>("scriptHeight", &P::scriptHeight, &P::setScriptHeight);
    KeyValueCoding::addProperty<P>("scriptXPosition", &P::scriptXPosition, &P::setScriptXPosition);
    KeyValueCoding::addProperty<P>("scriptYPosition", &P::scriptYPosition, &P::setScriptYPosition);
    KeyValueCoding::addProperty<P>("scriptHorizontalFlip", &P::scriptHorizontalFlip, &P::setScriptHorizontalFlip);
    KeyValueCoding::addProperty<P>("scriptVerticalFlip", &P::scriptVerticalFlip, &P::setScriptVerticalFlip);
    KeyValueCoding::addGetter<P>("scriptAspectRatioLocked", &P::scriptAspectRatioLocked);
    KeyValueCoding::addProperty<P>("scriptAngle", &P::scriptAngle, &P::setScriptAngle);
    KeyValueCoding::addProperty<P>("scriptOpacity", &P::scriptOpacity, &P::setScriptOpacity);
    return true;
}();

} // namespace

Ref<KRDDrawableInfoScriptProxy> KRDDrawableInfoScriptProxy::make()
{
    Ref<KRDDrawableInfoScriptProxy> proxy = Ref<KRDDrawableInfoScriptProxy>::adopt(new KRDDrawableInfoScriptProxy);
    proxy->init();
    return proxy;
}

Ref<Set> KRDDrawableInfoScriptProxy::initialPropertiesForThisClass() const
{
    static const Ref<Set> keys = [] {
        KRDGraphicStyle::registerClass();
        Ref<KRSStyle> style = KRSStyle::makeOfClass(KRDGraphicStyle::staticClass());
        return style ? style->properties() : Set::make();
    }();
    return keys;
}

bool KRDDrawableInfoScriptProxy::isLocked() const
{
    if (isAttached()) {
        auto* drawable = objectCast<KRDDrawableInfo>(object());
        return drawable && drawable->isLocked();
    }
    return m_isLocked;
}

void KRDDrawableInfoScriptProxy::setIsLocked(bool locked)
{
    if (isAttached()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object()))
            drawable->setIsLocked(locked);
        return;
    }
    m_isLocked = locked;
}

bool KRDDrawableInfoScriptProxy::isRedlined() const
{
    auto* drawable = objectCast<KRDDrawableInfo>(object());
    return drawable && drawable->isRedlined();
}

void KRDDrawableInfoScriptProxy::checkChangeable(const QString& kind) const
{
    if (isRedlined())
        raiseException(ExceptionName::InvalidArgument, kind + QStringLiteral(" is redlined."));
    if (isLocked())
        raiseException(ExceptionName::InvalidArgument, kind + QStringLiteral(" is locked."));
}

bool KRDDrawableInfoScriptProxy::boolForProperty(const QString& key) const
{
    Ref<Number> value = objectCast<Number>(valueForProperty(key));
    return value && value->boolValue();
}

void KRDDrawableInfoScriptProxy::setScriptValue(Ref<Object> value, const QString& key, const QString& kind)
{
    checkChangeable(kind);
    setValue(std::move(value), key);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptWidth() const
{
    return valueForProperty(KRDWidthProperty);
}

void KRDDrawableInfoScriptProxy::setScriptWidth(Ref<Object> width)
{
    setScriptValue(std::move(width), KRDWidthProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptHeight() const
{
    return valueForProperty(KRDHeightProperty);
}

void KRDDrawableInfoScriptProxy::setScriptHeight(Ref<Object> height)
{
    setScriptValue(std::move(height), KRDHeightProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptXPosition() const
{
    return valueForProperty(KRDPositionXProperty);
}

void KRDDrawableInfoScriptProxy::setScriptXPosition(Ref<Object> x)
{
    setScriptValue(std::move(x), KRDPositionXProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptYPosition() const
{
    return valueForProperty(KRDPositionYProperty);
}

void KRDDrawableInfoScriptProxy::setScriptYPosition(Ref<Object> y)
{
    setScriptValue(std::move(y), KRDPositionYProperty);
}

bool KRDDrawableInfoScriptProxy::scriptHorizontalFlip() const
{
    return boolForProperty(KRDHorizontalFlipProperty);
}

void KRDDrawableInfoScriptProxy::setScriptHorizontalFlip(bool flip)
{
    setScriptValue(Number::fromBool(flip), KRDHorizontalFlipProperty);
}

bool KRDDrawableInfoScriptProxy::scriptVerticalFlip() const
{
    return boolForProperty(KRDVerticalFlipProperty);
}

void KRDDrawableInfoScriptProxy::setScriptVerticalFlip(bool flip)
{
    setScriptValue(Number::fromBool(flip), KRDVerticalFlipProperty);
}

bool KRDDrawableInfoScriptProxy::scriptAspectRatioLocked() const
{
    return boolForProperty(KRDAspectRatioLockedProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptAngle() const
{
    return valueForProperty(KRDAngleProperty);
}

void KRDDrawableInfoScriptProxy::setScriptAngle(Ref<Object> angle)
{
    setScriptValue(std::move(angle), KRDAngleProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::scriptOpacity() const
{
    return valueForProperty(KRDOpacityProperty);
}

void KRDDrawableInfoScriptProxy::setScriptOpacity(Ref<Object> opacity)
{
    setScriptValue(std::move(opacity), KRDOpacityProperty);
}

Ref<Color> KRDDrawableInfoScriptProxy::p_scriptFillColor() const
{
    return objectCast<Color>(valueForProperty(KRDFillProperty));
}

void KRDDrawableInfoScriptProxy::p_setScriptFillColor(Ref<Color> color)
{
    setScriptValue(std::move(color), KRDFillProperty, kindName());
}

Ref<Color> KRDDrawableInfoScriptProxy::p_scriptStrokeColor() const
{
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(valueForProperty(KRDStrokeProperty));
    return stroke ? stroke->color() : nullptr;
}

void KRDDrawableInfoScriptProxy::p_setScriptStrokeColor(Ref<Color> color)
{
    checkChangeable(kindName());
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(valueForProperty(KRDStrokeProperty));
    // Without a stroke there is nothing to change: nothing is written back but that nil.
    Ref<KRRStroke> changed = stroke ? objectCast<KRRStroke>(stroke->copy()) : nullptr;
    if (changed)
        changed->setColor(color.get());
    setValue(changed, KRDStrokeProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::p_scriptStrokeLineWidth() const
{
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(valueForProperty(KRDStrokeProperty));
    return stroke ? Ref<Object>(Number::fromFloat(stroke->width())) : nullptr;
}

void KRDDrawableInfoScriptProxy::p_setScriptStrokeLineWidth(Ref<Number> width)
{
    checkChangeable(kindName());
    const float value = width ? width->floatValue() : 0;
    // Written as the accepted range so that NaN, which every comparison fails, is refused too.
    if (!(value >= 0 && value <= 99))
        raiseException(ExceptionName::Range, QStringLiteral("Argument out of range."));
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(valueForProperty(KRDStrokeProperty));
    Ref<KRRStroke> changed = stroke ? objectCast<KRRStroke>(stroke->copy()) : nullptr;
    if (changed)
        changed->setWidth(value);
    setValue(changed, KRDStrokeProperty);
}

Ref<Object> KRDDrawableInfoScriptProxy::p_valueForPropertyWithDefaultStroke(const QString& key) const
{
    Ref<Object> value = KRDScriptProxyObject::valueForProperty(key);
    if (!value && !isAttached() && key == KRDStrokeProperty)
        return KRRStroke::stroke();
    return value;
}
