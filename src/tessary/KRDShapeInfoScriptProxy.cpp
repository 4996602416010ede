#include "KRDShapeInfoScriptProxy.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDShapeInfo.h"

#include "Color.h"
#include "KeyValueCoding.h"
#include "Number.h"

TV_DEFINE_CLASS(KRDShapeInfoScriptProxy, KRDDrawableInfoScriptProxy)

namespace {

[[maybe_unused]] const bool gKRDShapeInfoScriptProxyAccessors = [] {
    using P = KRDShapeInfoScriptProxy;
    KeyValueCoding::addProperty<P>("scriptFillColor", &P::scriptFillColor, &P::setScriptFillColor);
    KeyValueCoding::addProperty<P>("scriptStrokeColor", &P::scriptStrokeColor, &P::setScriptStrokeColor);
    KeyValueCoding::addProperty<P>("scriptStrokeLineWidth", &P::scriptStrokeLineWidth, &P::setScriptStrokeLineWidth);
    return true;
}();

} // namespace

Ref<KRDShapeInfoScriptProxy> KRDShapeInfoScriptProxy::make()
{
    Ref<KRDShapeInfoScriptProxy> proxy = Ref<KRDShapeInfoScriptProxy>::adopt(new KRDShapeInfoScriptProxy);
    proxy->init();
    return proxy;
}

Ref<Set> KRDShapeInfoScriptProxy::initialPropertiesForThisClass() const
{
    static const Ref<Set> keys = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty, KRDPositionYProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty, KRDAutoSizeFlagsProperty, KRDLayoutStyleProperty});
    return keys;
}

Ref<Object> KRDShapeInfoScriptProxy::valueForProperty(const QString& key) const
{
    return p_valueForPropertyWithDefaultStroke(key);
}
