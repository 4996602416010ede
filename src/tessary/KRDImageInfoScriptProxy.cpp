#include "KRDImageInfoScriptProxy.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDShapeInfo.h"

#include "Color.h"
#include "KeyValueCoding.h"
#include "Number.h"

TV_DEFINE_CLASS(KRDImageInfoScriptProxy, KRDDrawableInfoScriptProxy)

namespace {

[[maybe_unused]] const bool gKRDImageInfoScriptProxyAccessors = [] {
    using P = KRDImageInfoScriptProxy;
    KeyValueCoding::addProperty<P>("scriptFillColor", &P::scriptFillColor, &P::setScriptFillColor);
    KeyValueCoding::addProperty<P>("scriptStrokeColor", &P::scriptStrokeColor, &P::setScriptStrokeColor);
    KeyValueCoding::addProperty<P>("scriptStrokeLineWidth", &P::scriptStrokeLineWidth, &P::setScriptStrokeLineWidth);
    return true;
}();

} // namespace

Ref<KRDImageInfoScriptProxy> KRDImageInfoScriptProxy::make()
{
    Ref<KRDImageInfoScriptProxy> proxy = Ref<KRDImageInfoScriptProxy>::adopt(new KRDImageInfoScriptProxy);
    proxy->init();
    return proxy;
}

Ref<Set> KRDImageInfoScriptProxy::initialPropertiesForThisClass() const
{
    static const Ref<Set> keys = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDAspectRatioLockedProperty, KRDPositionXProperty, KRDPositionYProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty});
    return keys;
}

Ref<Object> KRDImageInfoScriptProxy::valueForProperty(const QString& key) const
{
    return p_valueForPropertyWithDefaultStroke(key);
}
